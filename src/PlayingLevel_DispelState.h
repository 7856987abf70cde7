#pragma once
#include "MatchSoundsAndClips.h"
#include "PlayingLevel_StatusCardStateBase.h"

// The dispel card carried out: an ally's attack and movement go back to its class's.
class PlayingLevel_DispelState : public PlayingLevel_StatusCardStateBase {
protected:
    const char* EnterLine() const override { return "Entering PlayingLevel::DispelState.\r\n"; }
    const char* CardTag() const override { return "dispel"; }
    void Apply(RunePawn& target) const override;
    int SoundNumber() const override { return kDispelSound; }
};
