#include "PlayingLevel_SelectPathState.h"

#include <algorithm>

#include "Engine/Log.h"
#include "PlayingLevel.h"
#include "PlayingLevel_Actions.h"
#include "PlayingLevel_CurrentTurnState.h"
#include "PlayingLevel_UnitMovingState.h"
#include "RunePawn.h"

void PlayingLevel_SelectPathState::enter(PlayingLevel* level) {
    Log(LOG_STANDARD, "Entering PlayingLevel::SelectPathState.\r\n");
    reachableTiles.clear();
    RunePawn* pawn = level->CurrentPawn();
    if (pawn == nullptr) return;
    TileCoord start = level->TileOf(*pawn);
    startColumn = start.x;
    startRow = start.y;
    level->pathfinder.SetWeights(level->board().BlockingMapFor(pawn->Team()));
    Path reach = level->pathfinder.FindReachable(startColumn, startRow, pawn->stats.movementRange.Get(0));
    for (const Cell* cell : reach.cells)
        if (cell && level->board().PawnAt(cell->x, cell->y) == nullptr) reachableTiles.push_back({cell->x, cell->y});
    const UI::Color colour = MoveTileColour(pawn->Team());
    level->HighlightTiles(reachableTiles, colour.r, colour.g, colour.b, colour.a);
    level->tileDrawer->SetTileHovering(true);
}

void PlayingLevel_SelectPathState::update(PlayingLevel* level) {
    if (level->RightClicked()) {
        level->SetState(level->currentTurnState);
        return;
    }
    TileCoord tile;
    if (!level->Clicked() || !level->HoveredTile(tile)) return;
    if (std::find(reachableTiles.begin(), reachableTiles.end(), tile) == reachableTiles.end()) return;
    Path path = level->pathfinder.FindPath(startColumn, startRow, tile.x, tile.y);
    std::vector<TileCoord> cells = PathCells(path);
    if (cells.empty()) return;
    level->Perform(ActionAt(level->CurrentPawn(), ActionKind::Move, tile));
}

void PlayingLevel_SelectPathState::exit(PlayingLevel* level) {
    level->tileDrawer->ClearHighlights();
    level->tileDrawer->SetTileHovering(false);
}
