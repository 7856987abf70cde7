#pragma once
#include "PlayingLevel_AbilitySelectStateBase.h"

// A click next to the nova dragon blasts every enemy on its four sides.
class PlayingLevel_WingStrikeSelectState : public PlayingLevel_AbilitySelectStateBase {
protected:
    const char* LogName() const override { return "WingStrikeSelectState"; }
    std::vector<TileCoord> AimTiles(PlayingLevel* level, TileCoord casterTile) override;
    std::optional<Action> AimedAction(PlayingLevel* level, RunePawn& caster, TileCoord tile) override;
};
