// Shared by the selection states of the status cards: every tile within the card's reach of
// the current pawn (the ability table's), green for the cards played on an ally, red for
// those played on an enemy.
#pragma once
#include <string>

#include "MatchModel.h"
#include "PlayingLevel_CardTargetSelectStateBase.h"

class PlayingLevel_StatusCardSelectStateBase : public PlayingLevel_CardTargetSelectStateBase {
public:
    std::vector<TileCoord> castTiles;

protected:
    // The card's action (haste, disdain, weaken, dispel).
    virtual ActionKind Card() const = 0;
    // True for the cards played on an ally (haste, dispel).
    bool OnAlly() const;

    std::vector<TileCoord> ReachedTiles(PlayingLevel* level, const RunePawn& caster) const override;
    Colour HighlightColour(const RunePawn& caster) const override;
    bool Accepts(const RunePawn& caster, const RunePawn& target) const override;
    void Choose(PlayingLevel* level, RunePawn& target) override;
    std::vector<TileCoord>& Tiles() override { return castTiles; }
};
