#pragma once
#include "PlayingLevel_AbilitySelectStateBase.h"

// The sorcerer aims its heal shower within 3 tiles; the plus-shaped area shows whom it heals.
class PlayingLevel_AoEHealSelectState : public PlayingLevel_AbilitySelectStateBase {
protected:
    const char* LogName() const override { return "AoEHealSelectState"; }
    std::vector<TileCoord> AimTiles(PlayingLevel* level, TileCoord casterTile) override;
    std::optional<Action> AimedAction(PlayingLevel* level, RunePawn& caster, TileCoord tile) override;
    bool AimsAtUnits() const override { return false; }
    Colour AimColour() const override { return {0, 1, 0, 0.5f}; }
    std::vector<TileCoord> AreaAt(PlayingLevel* level, TileCoord tile) override;
};
