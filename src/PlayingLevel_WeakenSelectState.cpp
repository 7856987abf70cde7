#include "PlayingLevel_WeakenSelectState.h"

#include "PlayingLevel.h"
#include "PlayingLevel_WeakenState.h"
#include "RunePawn.h"

PlayingLevel_StatusCardStateBase& PlayingLevel_WeakenSelectState::Execution(PlayingLevel* level) const {
    return level->weakenState;
}

void PlayingLevel_WeakenSelectState::SendMessage(PlayingLevel* level, const RunePawn& target) const {
    if (auto* message = level->QueueMessage<RuneWeakenMessage>()) message->targetKey = target.pawnID.key;
}
