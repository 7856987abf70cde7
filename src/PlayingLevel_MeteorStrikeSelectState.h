#pragma once
#include "PlayingLevel_AbilitySelectStateBase.h"

// The meteor card is aimed at any tile; everything within 5 tiles of the mouse is shown in red.
class PlayingLevel_MeteorStrikeSelectState : public PlayingLevel_AbilitySelectStateBase {
protected:
    const char* LogName() const override { return "MeteorStrikeSelectState"; }
    std::vector<TileCoord> AimTiles(PlayingLevel* level, TileCoord casterTile) override;
    std::optional<Action> AimedAction(PlayingLevel* level, RunePawn& caster, TileCoord tile) override;
    bool AimsAtUnits() const override { return false; }
    bool HighlightsAim() const override { return false; }
    std::vector<TileCoord> AreaAt(PlayingLevel* level, TileCoord tile) override;
    Colour AreaColour() const override { return {1, 0, 0, 0.5f}; }
    // Back to the card window.
    void Cancel(PlayingLevel* level) override;
};
