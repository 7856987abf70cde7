#pragma once
#include "PlayingLevel_AttackStateBase.h"

// The basic attack of Knights, Mages, Sorcerers and Generals.
class PlayingLevel_UnitAttackingState : public PlayingLevel_AttackStateBase {
public:
    void enter(PlayingLevel* level) override;
    void update(PlayingLevel* level) override;
    void exit(PlayingLevel* level) override;

private:
    void PlayAttackerEffects(PlayingLevel* level, RunePawn& attacker);
    float HitDelay(PlayingLevel* level) const;
};
