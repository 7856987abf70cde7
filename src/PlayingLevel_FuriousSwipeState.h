#pragma once
#include "PlayingLevel_AbilityStateBase.h"

// A warrior's sweep through the enemies on the three tiles in front of it.
class PlayingLevel_FuriousSwipeState : public PlayingLevel_AbilityStateBase {
protected:
    const char* LogName() const override { return "FuriousSwipeState"; }
    float DisplayTime() const override;
    void Perform(PlayingLevel* level, RunePawn& caster) override;
};
