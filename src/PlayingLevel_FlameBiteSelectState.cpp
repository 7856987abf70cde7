#include "PlayingLevel_FlameBiteSelectState.h"

#include "AbilityRules.h"
#include "PlayingLevel.h"
#include "PlayingLevel_FlameBiteState.h"
#include "RunePawn.h"

std::vector<TileCoord> PlayingLevel_FlameBiteSelectState::AimTiles(PlayingLevel* level, TileCoord casterTile) {
    return NeighbourTiles(casterTile, level->board().width, level->board().height);
}

void PlayingLevel_FlameBiteSelectState::OnClick(PlayingLevel* level, RunePawn& caster, TileCoord tile) {
    if (!Aimable(tile)) return;
    std::vector<RunePawn*> enemy = PawnsOn({tile}, level->board(), caster.Team(), Side::Enemies);
    if (enemy.empty()) return;
    if (auto* message = level->QueueMessage<RuneFlameBiteMessage>()) message->targetKey = enemy.front()->pawnID.key;
    level->flameBiteState.targets = enemy;
    level->SetState(level->flameBiteState);
}
