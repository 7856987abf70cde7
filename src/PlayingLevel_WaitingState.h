#pragma once
#include "Engine/StateMachine.h"

class PlayingLevel;

// The opponent's turn in a network match.
class PlayingLevel_WaitingState : public State<PlayingLevel> {
public:
    void enter(PlayingLevel* level) override;
    void update(PlayingLevel* level) override;
    void exit(PlayingLevel* level) override;

    PlayingLevel* owner = nullptr;
};
