#pragma once
#include "PlayingLevel_AbilitySelectStateBase.h"

// The warrior turns to the mouse; the three tiles it would sweep are shown in red.
class PlayingLevel_FuriousSwipeTargetState : public PlayingLevel_AbilitySelectStateBase {
public:
    // The tile next to the warrior on the side whose sweep strikes just the wanted targets.
    std::optional<TileCoord> TileAimingAt(PlayingLevel* level, const Action& wanted) override;

protected:
    const char* LogName() const override { return "FuriousSwipeTargetState"; }
    std::vector<TileCoord> AimTiles(PlayingLevel* level, TileCoord casterTile) override;
    void OnClick(PlayingLevel* level, RunePawn& caster, TileCoord tile) override;
    std::optional<Action> AimedAction(PlayingLevel* level, RunePawn& caster, TileCoord tile) override;
    bool OnlyHighlightedTilesAim() const override { return false; }
    void Track(PlayingLevel* level, const std::optional<TileCoord>& aimed) override;
};
