#pragma once
#include "PlayingLevel_AbilityStateBase.h"

// A knight's lance through the enemies on the three tiles ahead.
class PlayingLevel_SkewerState : public PlayingLevel_AbilityStateBase {
protected:
    const char* LogName() const override { return "SkewerState"; }
    float DisplayTime() const override;
    void Perform(PlayingLevel* level, RunePawn& caster) override;
};
