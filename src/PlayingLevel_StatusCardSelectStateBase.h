// Shared by the selection states of the status cards: every tile within 6 of the current
// pawn, green for the cards played on an ally, red for those played on an enemy.
#pragma once
#include <string>

#include "PlayingLevel_CardTargetSelectStateBase.h"

class PlayingLevel_StatusCardStateBase;

class PlayingLevel_StatusCardSelectStateBase : public PlayingLevel_CardTargetSelectStateBase {
public:
    static constexpr int kReach = 6;
    std::vector<TileCoord> castTiles;

protected:
    // True for the cards played on an ally (haste, dispel).
    virtual bool OnAlly() const = 0;
    virtual PlayingLevel_StatusCardStateBase& Execution(PlayingLevel* level) const = 0;
    // Queues the card's message to the peer (network match only).
    virtual void SendMessage(PlayingLevel* level, const RunePawn& target) const = 0;

    std::vector<TileCoord> ReachedTiles(PlayingLevel* level, const RunePawn& caster) const override;
    Colour HighlightColour(const RunePawn& caster) const override;
    bool Accepts(const RunePawn& caster, const RunePawn& target) const override;
    void Choose(PlayingLevel* level, RunePawn& target) override;
    std::vector<TileCoord>& Tiles() override { return castTiles; }
};
