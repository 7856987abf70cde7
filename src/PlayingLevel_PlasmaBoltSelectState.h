#pragma once
#include "PlayingLevel_AbilitySelectStateBase.h"

// The mage aims a plasma bolt 2 to 5 tiles away; the plus-shaped area under the mouse shows whom it hits.
class PlayingLevel_PlasmaBoltSelectState : public PlayingLevel_AbilitySelectStateBase {
protected:
    const char* LogName() const override { return "PlasmaBoltSelectState"; }
    std::vector<TileCoord> AimTiles(PlayingLevel* level, TileCoord casterTile) override;
    std::optional<Action> AimedAction(PlayingLevel* level, RunePawn& caster, TileCoord tile) override;
    bool AimsAtUnits() const override { return false; }
    std::vector<TileCoord> AreaAt(PlayingLevel* level, TileCoord tile) override;
};
