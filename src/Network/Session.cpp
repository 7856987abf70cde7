#include "Network/Session.h"

#include <SDL_net.h>

#include "Network/NetworkMessage.h"

NetworkSession session;

// The session work fills these in; for now the network layer only starts and stops.
void NetworkInit() {
    SDLNet_Init();
    session.sessionState = Disconnected;
    session.requestedSessionState = Disconnected;
}

void ServiceSession() {}

void NetworkShutdown() { SDLNet_Quit(); }

Bedrock::NetworkMessage* CreateMessage(uint8_t) { return nullptr; }
