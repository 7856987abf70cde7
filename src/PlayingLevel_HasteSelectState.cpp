#include "PlayingLevel_HasteSelectState.h"

#include "PlayingLevel.h"
#include "PlayingLevel_HasteState.h"
#include "RunePawn.h"

PlayingLevel_StatusCardStateBase& PlayingLevel_HasteSelectState::Execution(PlayingLevel* level) const {
    return level->hasteState;
}

void PlayingLevel_HasteSelectState::SendMessage(PlayingLevel* level, const RunePawn& target) const {
    if (auto* message = level->QueueMessage<RuneHasteMessage>()) message->targetKey = target.pawnID.key;
}
