#pragma once
#include "PlayingLevel_AbilitySelectStateBase.h"

// The warrior turns to the mouse; the three tiles it would sweep are shown in red.
class PlayingLevel_FuriousSwipeTargetState : public PlayingLevel_AbilitySelectStateBase {
protected:
    const char* LogName() const override { return "FuriousSwipeTargetState"; }
    std::vector<TileCoord> AimTiles(PlayingLevel* level, TileCoord casterTile) override;
    void OnClick(PlayingLevel* level, RunePawn& caster, TileCoord tile) override;
    std::optional<Action> AimedAction(PlayingLevel* level, RunePawn& caster, TileCoord tile) override;
    bool OnlyHighlightedTilesAim() const override { return false; }
    void Track(PlayingLevel* level, const std::optional<TileCoord>& aimed) override;
};
