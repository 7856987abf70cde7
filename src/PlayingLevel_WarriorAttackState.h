#pragma once
#include "PlayingLevel_AttackStateBase.h"

// The sword blow of Warriors and Knights.
class PlayingLevel_WarriorAttackState : public PlayingLevel_AttackStateBase {
public:
    void enter(PlayingLevel* level) override;
    void update(PlayingLevel* level) override;
    void exit(PlayingLevel* level) override;

    int frames = 0;
};
