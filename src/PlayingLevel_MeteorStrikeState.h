#pragma once
#include "LevelData.h"
#include "PlayingLevel_AbilityStateBase.h"

// The meteor card: every pawn of either team within 5 tiles of the chosen tile is hit.
class PlayingLevel_MeteorStrikeState : public PlayingLevel_AbilityStateBase {
public:
    void enter(PlayingLevel* level) override;

    TileCoord targetTile;

protected:
    const char* LogName() const override { return "MeteorStrikeState"; }
    float DisplayTime() const override;
    void Perform(PlayingLevel* level, RunePawn& caster) override;
    // Back to the card window.
    State<PlayingLevel>& ReturnState(PlayingLevel* level) override;
};

// The card window when the match has one, else the command list.
State<PlayingLevel>& CardWindowOrTurn(PlayingLevel* level);
