#include "PlayingLevel_TeleportSelectDestinationState.h"

#include "AbilityRules.h"
#include "MatchAction.h"
#include "PlayingLevel.h"
#include "PlayingLevel_Actions.h"
#include "PlayingLevel_TeleportSelectUnitState.h"
#include "PlayingLevel_TeleportState.h"
#include "RunePawn.h"

std::vector<TileCoord> PlayingLevel_TeleportSelectDestinationState::AimTiles(PlayingLevel* level, TileCoord allyTile) {
    return TilesWithinDistance(allyTile, 0, AbilityRules(ActionKind::Teleport).destinationRange, level->board().width,
                               level->board().height);
}

RunePawn* PlayingLevel_TeleportSelectDestinationState::AimOrigin(PlayingLevel*) const { return pawn; }

void PlayingLevel_TeleportSelectDestinationState::Cancel(PlayingLevel* level) {
    level->SetState(level->teleportSelectUnitState);
}

void PlayingLevel_TeleportSelectDestinationState::OnClick(PlayingLevel* level, RunePawn& caster, TileCoord tile) {
    if (pawn == nullptr || !Aimable(tile) || level->board().PawnAt(tile) != nullptr) return;
    Action teleport = ActionAt(&caster, ActionKind::Teleport, tile);
    teleport.targets[0] = pawn->pawnID.key;
    teleport.targetCount = 1;
    level->Perform(teleport);
}
