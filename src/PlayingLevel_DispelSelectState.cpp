#include "PlayingLevel_DispelSelectState.h"

#include "PlayingLevel.h"
#include "PlayingLevel_DispelState.h"
#include "RunePawn.h"

PlayingLevel_StatusCardStateBase& PlayingLevel_DispelSelectState::Execution(PlayingLevel* level) const {
    return level->dispelState;
}

void PlayingLevel_DispelSelectState::SendMessage(PlayingLevel* level, const RunePawn& target) const {
    if (auto* message = level->QueueMessage<RuneDispelMessage>()) message->targetKey = target.pawnID.key;
}
