#include "PlayingLevel_IceBlockSelectState.h"

#include "AbilityRules.h"
#include "CreatableClasses.h"
#include "PlayingLevel.h"
#include "PlayingLevel_IceBlockState.h"
#include "RunePawn.h"

std::vector<TileCoord> PlayingLevel_IceBlockSelectState::AimTiles(PlayingLevel* level, TileCoord casterTile) {
    return TilesWithinDistance(casterTile, 0, 4, level->board().width, level->board().height);
}

void PlayingLevel_IceBlockSelectState::OnClick(PlayingLevel* level, RunePawn&, TileCoord tile) {
    if (!Aimable(tile) || level->board().PawnAt(tile) != nullptr) return;
    if (auto* summon = level->QueueMessage<RuneSummonMessage>()) {
        summon->classIndex = uint16_t(CreatableClassIndex("RuneIceBlock"));
        summon->column = uint8_t(tile.x);
        summon->row = uint8_t(tile.y);
    }
    level->iceBlockState.tile = tile;
    level->SetState(level->iceBlockState);
}
