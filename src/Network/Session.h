#pragma once
#include <SDL_net.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Network/MessageStreamDecoder.h"

namespace Bedrock {
class NetworkMessage;
}

enum SessionState : int32_t { Disconnected = 0, Listening = 1, HostConnected = 2, ClientConnected = 3 };

// One TCP connection between host and client, serviced once per frame: requested state
// changes take effect there, the bytes that arrived are decoded there and everything
// queued since the last service is sent there. The game has one (`session`); tests may
// make more.
class NetworkSession {
public:
    // The longest a Connect waits for the host to answer.
    static constexpr double kConnectWaitSeconds = 3.0;
    // The most bytes one send or one read carries.
    static constexpr int kBlockSize = 1024;
    // The most bytes left waiting for a peer that does not read before it is dropped.
    static constexpr size_t kMaxUnsentBytes = 64 * 1024;

    ~NetworkSession();

    // State change, then the time-out and keep-alive, then receive and send. dt is the
    // frame time in seconds.
    void Service(double dt);
    // Makes a message of the given id and queues it for the next send; null when unknown.
    Bedrock::NetworkMessage* CreateMessage(uint8_t id);
    // Only while Disconnected or Listening: opens a connection to hostText on port, waiting
    // at most kConnectWaitSeconds. True when connected (ClientConnected from the next
    // service); otherwise connectFailureText says why.
    bool Connect(const std::string& hostText);
    // The same on another port (a host joined by its address names its own).
    bool Connect(const std::string& hostText, uint16_t toPort);
    // Sends the outgoing list at once (outside a connection it is only discarded).
    void SendNow();
    // Closes every socket and frees every message; the session is Disconnected after.
    void CloseAll();
    bool Connected() const { return sessionState == HostConnected || sessionState == ClientConnected; }
    // Connected, and staying so: no change of state has been asked for (a goodbye that came
    // in this frame asks for one).
    bool StayingConnected() const { return Connected() && requestedSessionState == sessionState; }
    // Bytes sent that the peer has not taken yet.
    size_t UnsentBytes() const { return unsent.size(); }
    // The id of the match played over this connection, the same on both machines: made
    // from the connection's two ends, the host's first. 0 without a connection.
    uint64_t ConnectionMatchId(bool asHost) const;

    SessionState sessionState = Disconnected;
    SessionState requestedSessionState = Disconnected;
    std::string localAddressText;
    std::string remoteAddressText;
    uint16_t port = 2000;
    double timeout = 15;
    int32_t bytesSent = 0;
    int32_t bytesReceived = 0;
    int32_t pendingSendBytes = 0;
    double timeSinceSend = 0;
    int32_t lastReceiveCount = 0;
    double timeSinceReceive = 0;
    std::vector<Bedrock::NetworkMessage*> outgoingMessages;
    std::vector<Bedrock::NetworkMessage*> receivedMessages;
    // Why the last Connect failed, for the lobby to show; "" after a success.
    std::string connectFailureText;

private:
    void ApplyRequestedState();
    void LeaveState();
    void EnterState(SessionState state);
    void OpenListeningSocket();
    void AcceptClient();
    void ServiceConnection(double dt);
    void Receive(double dt);
    void Send(double dt);
    void SendUnsent(double dt);
    int SendBlock(const uint8_t* bytes, int count);
    void StartConnection(TCPsocket socket);
    void CloseConnection();
    void CloseListeningSocket();

    TCPsocket listeningSocket = nullptr;
    TCPsocket connectionSocket = nullptr;
    SDLNet_SocketSet socketSet = nullptr;
    Bedrock::MessageStreamDecoder decoder;
    int connectionDescriptor = -1;
    // Bytes queued for the peer that it has not taken yet, in order.
    std::vector<uint8_t> unsent;
    double timeWithoutSendProgress = 0;
};

extern NetworkSession session;

// 64-bit FNV-1a of "hostAddress:hostPort-clientAddress:clientPort", never 0: a new
// connection between the same two machines comes from another port of the client.
uint64_t MatchIdOfEnds(const std::string& hostAddress, uint16_t hostPort, const std::string& clientAddress,
                       uint16_t clientPort);

// Start-up: SDL_net, the state, localAddressText.
void NetworkInit();
// Once per frame with the engine's frame time.
void ServiceSession();
void NetworkShutdown();
Bedrock::NetworkMessage* CreateMessage(uint8_t id);
bool Connect(const std::string& hostText);
void SendNow();
// This machine's address as a peer reaches it: the first up, non-loopback IPv4
// interface; the host name's address when there is none.
std::string FindLocalAddressText();
