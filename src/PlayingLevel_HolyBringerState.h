#pragma once
#include "PlayingLevel_AbilityStateBase.h"

// A knight's blessed blow against whoever stands right in front of it.
class PlayingLevel_HolyBringerState : public PlayingLevel_AbilityStateBase {
protected:
    const char* LogName() const override { return "HolyBringerState"; }
    float DisplayTime() const override;
    void Perform(PlayingLevel* level, RunePawn& caster) override;
};
