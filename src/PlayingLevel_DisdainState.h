#pragma once
#include "MatchSoundsAndClips.h"
#include "PlayingLevel_StatusCardStateBase.h"

// The disdain card carried out: an enemy moves one tile less, never below 1.
class PlayingLevel_DisdainState : public PlayingLevel_StatusCardStateBase {
protected:
    const char* CardTag() const override { return "disdain"; }
    void Apply(RunePawn& target) const override;
    int SoundNumber() const override { return kDebuffSound; }
};
