#pragma once
#include "PlayingLevel_AttackStateBase.h"

// A dragon bites an adjacent target for half its attack or breathes fire from afar.
class PlayingLevel_DragonAttackState : public PlayingLevel_AttackStateBase {
public:
    void enter(PlayingLevel* level) override;
    void update(PlayingLevel* level) override;
    void exit(PlayingLevel* level) override;

    bool melee = false;

private:
    int Bite(PlayingLevel* level, RunePawn& dragon);
    int BreatheFire(PlayingLevel* level, RunePawn& dragon);
};
