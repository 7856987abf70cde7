#pragma once
#include "PlayingLevel_AbilitySelectStateBase.h"

// The sorcerer picks a free tile within 4 tiles for its ice block.
class PlayingLevel_IceBlockSelectState : public PlayingLevel_AbilitySelectStateBase {
protected:
    const char* LogName() const override { return "IceBlockSelectState"; }
    std::vector<TileCoord> AimTiles(PlayingLevel* level, TileCoord casterTile) override;
    void OnClick(PlayingLevel* level, RunePawn& caster, TileCoord tile) override;
    bool AimsAtUnits() const override { return false; }
    Colour AimColour() const override { return {1, 1, 0, 0.5f}; }
};
