/*
 * Holds what the destination choice hands to the teleport: both fields are written before the
 * state is entered and read in Perform.
 */
#pragma once
#include "LevelData.h"
#include "PlayingLevel_AbilityStateBase.h"

// A sorcerer moves an ally to a free tile.
class PlayingLevel_TeleportState : public PlayingLevel_AbilityStateBase {
public:
    RunePawn* pawn = nullptr;
    TileCoord destination;

    // The base clears its own part first; the pawn pointer is then dropped too.
    void Forget() override {
        PlayingLevel_AbilityStateBase::Forget();
        pawn = nullptr;
    }

protected:
    const char* LogName() const override { return "TeleportState"; }
    float DisplayTime() const override;
    bool ShowsHealthBars() const override { return false; }
    void Perform(PlayingLevel* level, RunePawn& caster) override;
};
