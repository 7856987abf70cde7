#include "PlayingLevel_WingStrikeSelectState.h"

#include "AbilityRules.h"
#include "PlayingLevel.h"
#include "PlayingLevel_WingStrikeState.h"
#include "RunePawn.h"

std::vector<TileCoord> PlayingLevel_WingStrikeSelectState::AimTiles(PlayingLevel* level, TileCoord casterTile) {
    return NeighbourTiles(casterTile, level->board().width, level->board().height);
}

void PlayingLevel_WingStrikeSelectState::OnClick(PlayingLevel* level, RunePawn& caster, TileCoord tile) {
    if (!Aimable(tile)) return;
    std::vector<RunePawn*> enemies = PawnsOn(castTiles, level->board(), caster.Team(), Side::Enemies);
    if (enemies.empty()) return;
    if (auto* message = level->QueueMessage<RuneWingStrikeMessage>())
        for (size_t i = 0; i < enemies.size() && i < message->targetKeys.size(); ++i)
            message->targetKeys[i] = enemies[i]->pawnID.key;
    level->wingStrikeState.targets = enemies;
    level->SetState(level->wingStrikeState);
}
