#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Bedrock {
class NetworkMessage;
}

enum SessionState : int32_t { Disconnected = 0, Listening = 1, HostConnected = 2, ClientConnected = 3 };

// The one TCP session between host and client.
struct NetworkSession {
    SessionState sessionState = Disconnected;
    SessionState requestedSessionState = Disconnected;
    std::string localAddressText;
    std::string remoteAddressText;
    uint16_t port = 2000;
    double timeout = 15;
    int32_t bytesSent = 0;
    int32_t bytesReceived = 0;
    std::vector<Bedrock::NetworkMessage*> outgoingMessages;
    std::vector<Bedrock::NetworkMessage*> receivedMessages;

    bool Connected() const { return sessionState == HostConnected || sessionState == ClientConnected; }
};

extern NetworkSession session;

void NetworkInit();
void ServiceSession();
void NetworkShutdown();
// Makes a message of the given id and queues it for this frame's send; null when unknown.
Bedrock::NetworkMessage* CreateMessage(uint8_t id);
