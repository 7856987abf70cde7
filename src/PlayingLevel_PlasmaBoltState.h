#pragma once
#include "PlayingLevel_AbilityStateBase.h"

// Purple mortars fly from the mage to every enemy of the aimed area.
class PlayingLevel_PlasmaBoltState : public PlayingLevel_AbilityStateBase {
protected:
    const char* LogName() const override { return "PlasmaBoltState"; }
    float DisplayTime() const override;
    void Perform(PlayingLevel* level, RunePawn& caster) override;
};
