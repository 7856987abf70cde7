#pragma once
#include "PlayingLevel_AbilityStateBase.h"

// A nova dragon's wing blast against every enemy next to it.
class PlayingLevel_WingStrikeState : public PlayingLevel_AbilityStateBase {
protected:
    const char* LogName() const override { return "WingStrikeState"; }
    float DisplayTime() const override;
    // The blast keeps a fixed pace of 0.016 s a frame, not the frame time.
    float FrameStep(PlayingLevel* level) const override;
    void Perform(PlayingLevel* level, RunePawn& caster) override;
};
