#include "PlayingLevel_StatusCardSelectStateBase.h"

#include <cstdlib>

#include "MatchAction.h"
#include "PlayingLevel.h"
#include "PlayingLevel_Actions.h"
#include "RunePawn.h"

bool PlayingLevel_StatusCardSelectStateBase::OnAlly() const { return AbilityRules(Card()).side == SideHit::Allies; }

std::vector<TileCoord> PlayingLevel_StatusCardSelectStateBase::ReachedTiles(PlayingLevel* level,
                                                                          const RunePawn& caster) const {
    const int reach = AbilityRules(Card()).maxRange;
    const TileCoord centre = level->TileOf(caster);
    const uint32_t width = level->board().width, height = level->board().height;
    std::vector<TileCoord> tiles;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            TileCoord t{centre.x + dx, centre.y + dy};
            if (std::abs(dx) + std::abs(dy) <= reach && InsideBoard(t, width, height)) tiles.push_back(t);
        }
    return tiles;
}

PlayingLevel_CardTargetSelectStateBase::Colour PlayingLevel_StatusCardSelectStateBase::HighlightColour(
    const RunePawn&) const {
    return OnAlly() ? Colour{0, 1, 0, 0.5f} : Colour{1, 0, 0, 0.5f};
}

bool PlayingLevel_StatusCardSelectStateBase::Accepts(const RunePawn& caster, const RunePawn& target) const {
    return (target.Team() == caster.Team()) == OnAlly();
}

void PlayingLevel_StatusCardSelectStateBase::Choose(PlayingLevel* level, RunePawn& target) {
    level->Perform(ActionOn(level->CurrentPawn(), Card(), {&target}));
}
