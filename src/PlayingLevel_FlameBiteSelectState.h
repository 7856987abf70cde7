#pragma once
#include "PlayingLevel_AbilitySelectStateBase.h"

// The dragon picks an adjacent enemy to bite.
class PlayingLevel_FlameBiteSelectState : public PlayingLevel_AbilitySelectStateBase {
protected:
    const char* LogName() const override { return "FlameBiteSelectState"; }
    std::vector<TileCoord> AimTiles(PlayingLevel* level, TileCoord casterTile) override;
    std::optional<Action> AimedAction(PlayingLevel* level, RunePawn& caster, TileCoord tile) override;
};
