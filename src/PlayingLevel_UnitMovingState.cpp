#include "PlayingLevel_UnitMovingState.h"

#include "Engine/Log.h"
#include "MatchSoundsAndClips.h"
#include "PlayingLevel.h"
#include "PlayingLevel_CurrentTurnState.h"
#include "RunePawn.h"

std::vector<TileCoord> PathCells(const Path& path) {
    std::vector<TileCoord> cells;
    // Null cells are skipped, so the result can be shorter than the search's list.
    for (const Cell* cell : path.cells)
        if (cell) cells.push_back({cell->x, cell->y});
    return cells;
}

void PlayingLevel_UnitMovingState::enter(PlayingLevel* level) {
    Log(LOG_STANDARD, "Entering PlayingLevel::UnitMovingState.\r\n");
    walker = level->CurrentPawn();
    level->StopTurnTimer();
    if (walker == nullptr) return;
    level->unitDrawer->MoveUnit(walker, path);
    level->PayForAction(*walker, "move");
    if (walker->animation.currentAnimation != kWalkClip) level->PlayAnimation(*walker, kWalkClip);
}

void PlayingLevel_UnitMovingState::update(PlayingLevel* level) {
    if (!level->unitDrawer->IsMoving()) level->SetState(level->currentTurnState);
}

void PlayingLevel_UnitMovingState::exit(PlayingLevel* level) {
    if (walker && walker->animation.currentAnimation != kIdleClip) level->PlayAnimation(*walker, kIdleClip);
    walker = nullptr;
    // Emptied so that the next move cannot start with this one's cells.
    path.clear();
    level->RefreshBuffOverlay();
    level->ResumeTurnTimer();
}
