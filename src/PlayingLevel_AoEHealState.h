#pragma once
#include "PlayingLevel_AbilityStateBase.h"

// Every ally of the aimed area regains health, at most up to its maximum.
class PlayingLevel_AoEHealState : public PlayingLevel_AbilityStateBase {
protected:
    const char* LogName() const override { return "AoEHealState"; }
    float DisplayTime() const override;
    void Perform(PlayingLevel* level, RunePawn& caster) override;
};
