#pragma once
#include "MatchSoundsAndClips.h"
#include "PlayingLevel_StatusCardStateBase.h"

// The haste card carried out: an ally moves one tile further for the rest of the match.
class PlayingLevel_HasteState : public PlayingLevel_StatusCardStateBase {
protected:
    const char* CardTag() const override { return "haste"; }
    void Apply(RunePawn& target) const override;
    int SoundNumber() const override { return kHasteSound; }
};
