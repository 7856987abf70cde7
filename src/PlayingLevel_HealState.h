#pragma once
#include "PlayingLevel_AbilityStateBase.h"

// One ally regains health, at most up to its maximum.
class PlayingLevel_HealState : public PlayingLevel_AbilityStateBase {
protected:
    const char* LogName() const override { return "HealState"; }
    float DisplayTime() const override;
    void Perform(PlayingLevel* level, RunePawn& caster) override;
};
