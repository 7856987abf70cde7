#pragma once
#include "Engine/StateMachine.h"

class PlayingLevel;

// A knight takes up its guard until its next turn; the turn goes on at once.
class PlayingLevel_GuardianState : public State<PlayingLevel> {
public:
    void enter(PlayingLevel* level) override;
    void exit(PlayingLevel* level) override;
};
