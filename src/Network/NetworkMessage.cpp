#include "Network/NetworkMessage.h"

#include <cstdio>

#include "Network/EngineMessages.h"

namespace Bedrock {

namespace {

// Zero-initialised before any dynamic initialisation runs.
MessageConstructor constructorTable[256];

// The engine's own messages are in the table whenever a lookup can happen; the game
// adds its messages at start-up.
const bool kEngineMessagesRegistered = (RegisterEngineMessages(), true);

}  // namespace

bool NetworkMessage::SerializeFrom(const uint8_t*&, const uint8_t*) {
    Log(LOG_WARNING, "Base NetworkMessage SerializeFrom() function not overriden.\r\n");
    return false;
}

uint32_t NetworkMessage::SerializeTo(uint8_t*&) const {
    Log(LOG_WARNING, "Base NetworkMessage SerializeTo() function not overriden. Did you forget const?\r\n");
    return 0;
}

bool NetworkMessage::PayloadSizeOnWire(const uint8_t*, const uint8_t*, size_t&) const { return false; }

void RegisterMessageConstructor(uint8_t id, MessageConstructor constructor) {
    std::printf("Registering network message constructor for message id %u\n", unsigned(id));
    constructorTable[id] = constructor;
}

MessageConstructor LookupMessageConstructor(uint8_t id) {
    (void)kEngineMessagesRegistered;
    return constructorTable[id];
}

NetworkMessage* ConstructMessage(uint8_t id) {
    MessageConstructor make = LookupMessageConstructor(id);
    return make ? make() : nullptr;
}

int RegisteredMessageCount() {
    int count = 0;
    for (MessageConstructor c : constructorTable) count += c != nullptr;
    return count;
}

}  // namespace Bedrock
