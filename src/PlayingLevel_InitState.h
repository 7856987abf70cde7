#pragma once
#include "Engine/StateMachine.h"

class PlayingLevel;

// The first state of every match: board, decks and hands afresh, the HUD reset.
class PlayingLevel_InitState : public State<PlayingLevel> {
public:
    void enter(PlayingLevel* level) override;
    void update(PlayingLevel* level) override;
};
