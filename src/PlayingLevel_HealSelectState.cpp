#include "PlayingLevel_HealSelectState.h"

#include "AbilityRules.h"
#include "PlayingLevel.h"
#include "PlayingLevel_HealState.h"
#include "RunePawn.h"

std::vector<TileCoord> PlayingLevel_HealSelectState::AimTiles(PlayingLevel* level, TileCoord casterTile) {
    return TilesWithinDistance(casterTile, 0, 2, level->board().width, level->board().height);
}

void PlayingLevel_HealSelectState::OnClick(PlayingLevel* level, RunePawn& caster, TileCoord tile) {
    if (!Aimable(tile)) return;
    std::vector<RunePawn*> ally = PawnsOn({tile}, level->board(), caster.Team(), Side::Allies);
    if (ally.empty()) return;
    if (auto* message = level->QueueMessage<RuneHealMessage>()) message->targetKey = ally.front()->pawnID.key;
    level->healState.targets = ally;
    level->SetState(level->healState);
}
