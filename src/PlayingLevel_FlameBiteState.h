#pragma once
#include "PlayingLevel_AbilityStateBase.h"

// A dragon's burning bite against one adjacent enemy.
class PlayingLevel_FlameBiteState : public PlayingLevel_AbilityStateBase {
protected:
    const char* LogName() const override { return "FlameBiteState"; }
    float DisplayTime() const override;
    void Perform(PlayingLevel* level, RunePawn& caster) override;
};
