#pragma once
#include "PlayingLevel_AbilitySelectStateBase.h"

// A free tile within 6 tiles of the chosen ally; a right click goes back to the choice of ally.
class PlayingLevel_TeleportSelectDestinationState : public PlayingLevel_AbilitySelectStateBase {
public:
    RunePawn* pawn = nullptr;

    // Drops what it holds without reading it: it went with the board and the layout.
    void Forget() { pawn = nullptr; }

protected:
    const char* LogName() const override { return "TeleportSelectDestinationState"; }
    std::vector<TileCoord> AimTiles(PlayingLevel* level, TileCoord casterTile) override;
    void OnClick(PlayingLevel* level, RunePawn& caster, TileCoord tile) override;
    bool AimsAtUnits() const override { return false; }
    Colour AimColour() const override { return {0, 1, 0, 0.5f}; }
    RunePawn* AimOrigin(PlayingLevel* level) const override;
    void Cancel(PlayingLevel* level) override;
};
