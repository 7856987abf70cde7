#include "PlayingLevel_DisdainSelectState.h"

#include "PlayingLevel.h"
#include "PlayingLevel_DisdainState.h"
#include "RunePawn.h"

PlayingLevel_StatusCardStateBase& PlayingLevel_DisdainSelectState::Execution(PlayingLevel* level) const {
    return level->disdainState;
}

void PlayingLevel_DisdainSelectState::SendMessage(PlayingLevel* level, const RunePawn& target) const {
    if (auto* message = level->QueueMessage<RuneDisdainMessage>()) message->targetKey = target.pawnID.key;
}
