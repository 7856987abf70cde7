#include "Network/Session.h"

#include <SDL_net.h>

#include "Engine/Log.h"
#include "Network/NetworkMessage.h"

NetworkSession session;

namespace {

void DeleteAll(std::vector<Bedrock::NetworkMessage*>& messages) {
    for (Bedrock::NetworkMessage* m : messages) delete m;
    messages.clear();
}

}  // namespace

void NetworkInit() {
    SDLNet_Init();
    session.sessionState = Disconnected;
    session.requestedSessionState = Disconnected;
}

// Until the TCP session exists no connection is ever made, so every queued message is
// discarded by the frame's send without being transmitted.
void ServiceSession() { DeleteAll(session.outgoingMessages); }

void NetworkShutdown() {
    DeleteAll(session.outgoingMessages);
    DeleteAll(session.receivedMessages);
    SDLNet_Quit();
}

Bedrock::NetworkMessage* CreateMessage(uint8_t id) {
    Bedrock::NetworkMessage* message = Bedrock::ConstructMessage(id);
    if (message == nullptr) {
        Log(LOG_WARNING, "Network: Unable to create message %d!\r\n", id);
        return nullptr;
    }
    Log(LOG_NETWORK, "Network: Creating message %d\r\n", id);
    session.outgoingMessages.push_back(message);
    return message;
}
