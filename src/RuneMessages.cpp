#include "RuneMessages.h"

#include "RejoinMessages.h"

void RegisterRuneMessages() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Bedrock::RegisterMessages<
        RuneStartGameMessage, RuneMoveMessage, RuneAttackMessage, RuneSummonMessage, RuneEndTurnMessage,
        RuneDeployedMessage, RuneServerDeployFinalizeMessage, RuneTimerEndMessage, RuneFuriousSwipeMessage,
        RuneHealMessage, RuneMeteorStrikeMessage, RunePlasmaBoltMessage, RuneTeleportMessage,
        RuneUpgradeMessage, RuneWingStrikeMessage, RuneGuardianMessage, RuneAoEHealMessage,
        RuneHolyBringerMessage, RuneSkewerMessage, RuneFlameBiteMessage, RuneBuffMessage, RuneHasteMessage,
        RuneDisdainMessage, RuneWeakenMessage, RuneDispelMessage, RuneSyncPawnMessage,
        RuneCoinTossMessage>();
    RegisterRejoinMessages();
}
