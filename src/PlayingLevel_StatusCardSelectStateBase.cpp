#include "PlayingLevel_StatusCardSelectStateBase.h"

#include <cstdlib>

#include "PlayingLevel.h"
#include "PlayingLevel_StatusCardStateBase.h"
#include "RunePawn.h"

std::vector<TileCoord> PlayingLevel_StatusCardSelectStateBase::ReachedTiles(PlayingLevel* level,
                                                                          const RunePawn& caster) const {
    const TileCoord centre = level->TileOf(caster);
    const uint32_t width = level->board().width, height = level->board().height;
    std::vector<TileCoord> tiles;
    for (int dy = -kReach; dy <= kReach; ++dy)
        for (int dx = -kReach; dx <= kReach; ++dx) {
            TileCoord t{centre.x + dx, centre.y + dy};
            if (std::abs(dx) + std::abs(dy) <= kReach && InsideBoard(t, width, height)) tiles.push_back(t);
        }
    return tiles;
}

PlayingLevel_CardTargetSelectStateBase::Colour PlayingLevel_StatusCardSelectStateBase::HighlightColour(
    const RunePawn&) const {
    return OnAlly() ? Colour{0, 1, 0, 0.5f} : Colour{1, 0, 0, 0.5f};
}

bool PlayingLevel_StatusCardSelectStateBase::Accepts(const RunePawn& caster, const RunePawn& target) const {
    // An ally card needs equal teams, and any other card needs different ones.
    return (target.Team() == caster.Team()) == OnAlly();
}

void PlayingLevel_StatusCardSelectStateBase::Choose(PlayingLevel* level, RunePawn& target) {
    PlayingLevel_StatusCardStateBase& execution = Execution(level);
    // The target is handed over before SetState, so the execution state has it on entering.
    execution.target = &target;
    SpendChosenCard(level);
    SendMessage(level, target);
    level->SetState(execution);
}
