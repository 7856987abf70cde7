#include "PlayingLevel_SelectSpawnPointState.h"

#include <algorithm>

#include "CreatableClasses.h"
#include "Engine/Log.h"
#include "PlayingLevel.h"
#include "PlayingLevel_Delegates.h"
#include "PlayingLevel_CurrentTurnState.h"
#include "PlayingLevel_UnitBeingSpawnedState.h"

void PlayingLevel_SelectSpawnPointState::enter(PlayingLevel* level) {
    Log(LOG_STANDARD, "Entering PlayingLevel::SelectSpawnPointState.\r\n");
    selected = false;
    spawnTiles.clear();
    TileDrawer& tiles = *level->tileDrawer;
    for (TileDrawer::TileInstance* tile : team == 1 ? tiles.RedSpawns() : tiles.BlueSpawns())
        if (tile) spawnTiles.push_back(tiles.WorldToTile(tile->position.x, tile->position.z));
    if (team == 1) level->HighlightTiles(spawnTiles, 1, 0, 0, 0.5f);
    else level->HighlightTiles(spawnTiles, 0, 0, 1, 0.5f);
    tiles.SetTileHovering(true);
}

void PlayingLevel_SelectSpawnPointState::update(PlayingLevel* level) {
    if (level->RightClicked()) {
        Cancel(level);
        return;
    }
    TileCoord tile;
    if (!level->Clicked() || !level->HoveredTile(tile) || level->board().PawnAt(tile) != nullptr) return;
    if (std::find(spawnTiles.begin(), spawnTiles.end(), tile) != spawnTiles.end()) Choose(level, tile);
    else Cancel(level);
}

void PlayingLevel_SelectSpawnPointState::Choose(PlayingLevel* level, TileCoord tile) {
    // Set before SetState, because the delegate reads it when exit reports.
    selected = true;
    PlayingLevel_UnitBeingSpawnedState& spawn = level->unitBeingSpawnedState;
    spawn.column = tile.x;
    spawn.row = tile.y;
    if (auto* summon = level->QueueMessage<RuneSummonMessage>()) {
        summon->classIndex = uint16_t(CreatableClassIndex(spawn.spawnClassName));
        summon->column = uint8_t(tile.x);
        summon->row = uint8_t(tile.y);
    }
    level->SetState(spawn);
    // While a team has yet to deploy, the timer keeps running, so a summon does not stop the clock
    // of the deployment.
    if (level->redDeployed && level->blueDeployed) level->StopTurnTimer();
}

void PlayingLevel_SelectSpawnPointState::Cancel(PlayingLevel* level) {
    selected = false;
    level->SetState(returnState ? *returnState : level->currentTurnState);
}

void PlayingLevel_SelectSpawnPointState::exit(PlayingLevel* level) {
    level->tileDrawer->ClearHighlights();
    level->tileDrawer->SetTileHovering(false);
    PlayingLevel_SelectSpawnPointStateDelegate* told = delegate;
    // Cleared before the call, so one selection reports at most once and a delegate set during the
    // call is kept.
    delegate = nullptr;
    if (told) told->OnSpawnPointSelectionEnded(level, *this);
}
