/*
 * Answers the questions that the shared target-choosing base leaves open for the upgrade card:
 * which tiles the caster reaches, how they are coloured, which pawn is accepted, and what a choice
 * or a cancel does.
 */
#pragma once
#include "PlayingLevel_CardTargetSelectStateBase.h"

// The upgrade card: one of the team's warriors, mages or dragons is chosen.
class PlayingLevel_UpgradeSelectState : public PlayingLevel_CardTargetSelectStateBase {
public:
    std::vector<TileCoord> upgradeTiles;

protected:
    const char* EnterLine() const override { return "Entering PlayingLevel::UpgradeSelectState.\r\n"; }
    std::vector<TileCoord> ReachedTiles(PlayingLevel* level, const RunePawn& caster) const override;
    Colour HighlightColour(const RunePawn& caster) const override;
    bool Accepts(const RunePawn& caster, const RunePawn& target) const override;
    void Choose(PlayingLevel* level, RunePawn& target) override;
    void Cancel(PlayingLevel* level) override;
    // Hands out the member itself, so tiles written through this reference land in the public
    // list.
    std::vector<TileCoord>& Tiles() override { return upgradeTiles; }
};
