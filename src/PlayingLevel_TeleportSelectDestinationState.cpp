#include "PlayingLevel_TeleportSelectDestinationState.h"

#include "AbilityRules.h"
#include "PlayingLevel.h"
#include "PlayingLevel_TeleportSelectUnitState.h"
#include "PlayingLevel_TeleportState.h"
#include "RunePawn.h"

std::vector<TileCoord> PlayingLevel_TeleportSelectDestinationState::AimTiles(PlayingLevel* level, TileCoord allyTile) {
    return TilesWithinDistance(allyTile, 0, 6, level->board().width, level->board().height);
}

RunePawn* PlayingLevel_TeleportSelectDestinationState::AimOrigin(PlayingLevel*) const { return pawn; }

void PlayingLevel_TeleportSelectDestinationState::Cancel(PlayingLevel* level) {
    level->SetState(level->teleportSelectUnitState);
}

void PlayingLevel_TeleportSelectDestinationState::OnClick(PlayingLevel* level, RunePawn&, TileCoord tile) {
    if (pawn == nullptr || !Aimable(tile) || level->board().PawnAt(tile) != nullptr) return;
    if (auto* message = level->QueueMessage<RuneTeleportMessage>()) {
        message->pawnKey = pawn->pawnID.key;
        message->column = tile.x;
        message->row = tile.y;
    }
    level->teleportState.pawn = pawn;
    level->teleportState.destination = tile;
    level->SetState(level->teleportState);
}
