#include "PlayingLevel_TeleportSelectUnitState.h"

#include "AbilityRules.h"
#include "PlayingLevel.h"
#include "PlayingLevel_TeleportSelectDestinationState.h"
#include "RunePawn.h"

std::vector<TileCoord> PlayingLevel_TeleportSelectUnitState::AimTiles(PlayingLevel* level, TileCoord casterTile) {
    return TilesWithinDistance(casterTile, 0, 2, level->board().width, level->board().height);
}

void PlayingLevel_TeleportSelectUnitState::OnClick(PlayingLevel* level, RunePawn& caster, TileCoord tile) {
    if (!Aimable(tile)) return;
    std::vector<RunePawn*> ally = PawnsOn({tile}, level->board(), caster.Team(), Side::Allies);
    if (ally.empty()) return;
    level->teleportSelectDestinationState.pawn = ally.front();
    level->SetState(level->teleportSelectDestinationState);
}
