#pragma once
#include "PlayingLevel_AbilitySelectStateBase.h"

// The sorcerer picks the ally within 2 tiles that it will teleport.
class PlayingLevel_TeleportSelectUnitState : public PlayingLevel_AbilitySelectStateBase {
protected:
    const char* LogName() const override { return "TeleportSelectUnitState"; }
    std::vector<TileCoord> AimTiles(PlayingLevel* level, TileCoord casterTile) override;
    void OnClick(PlayingLevel* level, RunePawn& caster, TileCoord tile) override;
    Colour AimColour() const override { return {1, 1, 0, 0.5f}; }
};
