#pragma once
#include "PlayingLevel_AbilitySelectStateBase.h"

// The mage picks an ally within 2 tiles, itself included, to heal.
class PlayingLevel_HealSelectState : public PlayingLevel_AbilitySelectStateBase {
protected:
    const char* LogName() const override { return "HealSelectState"; }
    std::vector<TileCoord> AimTiles(PlayingLevel* level, TileCoord casterTile) override;
    std::optional<Action> AimedAction(PlayingLevel* level, RunePawn& caster, TileCoord tile) override;
    Colour AimColour() const override { return {0, 1, 0, 0.5f}; }
};
