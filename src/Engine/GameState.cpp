/*
 * Keeps the latest state-change request: a pending flag, the requested name and the one requested
 * before.
 */
#include "Engine/GameState.h"

namespace Bedrock {

BEDROCK_DEFINE_CLASS(GameState, Object)

GameState::GameState() { BEDROCK_SET_CLASS(GameState); }

void GameState::ChangeState(const std::string& stateName) {
    previousStateName = nextStateName;
    nextStateName = stateName;
    pending = true;
}

}  // namespace Bedrock
