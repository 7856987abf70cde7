#include "Network/NetworkMessage.h"

#include <cstdio>

#include "Network/EngineMessages.h"
#include "RuneMessages.h"

namespace Bedrock {

namespace {

// Zero-initialised before any dynamic initialisation runs.
MessageConstructor constructorTable[256];

// Every registration lives in this file, next to the table lookup: a program that can
// look a message up therefore always links every registration, even from a static
// library whose other message code it never references.
template <class... Messages>
bool RegisterAll() {
    (Messages::Register(), ...);
    return true;
}

const bool kRegistered = RegisterAll<
    RuneStartGameMessage, RuneMoveMessage, RuneAttackMessage, RuneSummonMessage, RuneEndTurnMessage,
    RuneDeployedMessage, RuneServerDeployFinalizeMessage, RuneTimerEndMessage, RuneFuriousSwipeMessage,
    RuneHealMessage, RuneMeteorStrikeMessage, RunePlasmaBoltMessage, RuneTeleportMessage,
    RuneUpgradeMessage, RuneWingStrikeMessage, RuneGuardianMessage, RuneAoEHealMessage,
    RuneHolyBringerMessage, RuneSkewerMessage, RuneFlameBiteMessage, RuneBuffMessage, RuneHasteMessage,
    RuneDisdainMessage, RuneWeakenMessage, RuneDispelMessage, RuneSyncPawnMessage, RuneCoinTossMessage,
    DisconnectMessage, KeepAliveMessage, RestartStateMessage, CreateObjectMessage, DestroyObjectMessage,
    StringMessage, RawDataMessage>();

}  // namespace

bool NetworkMessage::SerializeFrom(const uint8_t*&, const uint8_t*) {
    Log(LOG_WARNING, "Base NetworkMessage SerializeFrom() function not overriden.\r\n");
    return false;
}

uint32_t NetworkMessage::SerializeTo(uint8_t*&) const {
    Log(LOG_WARNING, "Base NetworkMessage SerializeTo() function not overriden. Did you forget const?\r\n");
    return 0;
}

void RegisterMessageConstructor(uint8_t id, MessageConstructor constructor) {
    std::printf("Registering network message constructor for message id %u\n", unsigned(id));
    constructorTable[id] = constructor;
}

MessageConstructor LookupMessageConstructor(uint8_t id) {
    (void)kRegistered;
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
