#pragma once
#include "MatchSoundsAndClips.h"
#include "PlayingLevel_StatusCardStateBase.h"

// The weaken card carried out: an enemy loses a fifth of its class's attack.
class PlayingLevel_WeakenState : public PlayingLevel_StatusCardStateBase {
protected:
    const char* EnterLine() const override { return "Entering PlayingLevel::WeakenState.\r\n"; }
    const char* CardTag() const override { return "weaken"; }
    void Apply(RunePawn& target) const override;
    int SoundNumber() const override { return kDebuffSound; }
};
