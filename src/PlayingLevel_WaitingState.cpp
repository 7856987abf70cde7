#include "PlayingLevel_WaitingState.h"

#include "Engine/Log.h"
#include "PlayingLevel.h"

// The replay of the opponent's actions comes with the network match; until then the
// state only says it was entered.
void PlayingLevel_WaitingState::enter(PlayingLevel* level) {
    Log(LOG_STANDARD, "Entering PlayingLevel::WaitingState.\r\n");
    owner = level;
}

void PlayingLevel_WaitingState::update(PlayingLevel*) {}

void PlayingLevel_WaitingState::exit(PlayingLevel*) {}
