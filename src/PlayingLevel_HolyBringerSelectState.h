#pragma once
#include "PlayingLevel_AbilitySelectStateBase.h"

// A click on the knight's row or column sets the direction of the blow.
class PlayingLevel_HolyBringerSelectState : public PlayingLevel_AbilitySelectStateBase {
protected:
    const char* LogName() const override { return "HolyBringerSelectState"; }
    std::vector<TileCoord> AimTiles(PlayingLevel* level, TileCoord casterTile) override;
    std::optional<Action> AimedAction(PlayingLevel* level, RunePawn& caster, TileCoord tile) override;
    bool AimsAlongLines() const override { return true; }
};
