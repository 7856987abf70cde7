#include "PlayingLevel_AoEHealSelectState.h"

#include "AbilityRules.h"
#include "PlayingLevel.h"
#include "PlayingLevel_AoEHealState.h"
#include "RunePawn.h"

std::vector<TileCoord> PlayingLevel_AoEHealSelectState::AimTiles(PlayingLevel* level, TileCoord casterTile) {
    return TilesWithinDistance(casterTile, 0, 3, level->board().width, level->board().height);
}

std::vector<TileCoord> PlayingLevel_AoEHealSelectState::AreaAt(PlayingLevel* level, TileCoord tile) {
    return PlusArea(tile, level->board().width, level->board().height);
}

void PlayingLevel_AoEHealSelectState::OnClick(PlayingLevel* level, RunePawn& caster, TileCoord tile) {
    if (!Aimable(tile)) return;
    std::vector<RunePawn*> allies = PawnsOn(AreaAt(level, tile), level->board(), caster.Team(), Side::Allies);
    if (allies.empty()) return;
    if (auto* message = level->QueueMessage<RuneAoEHealMessage>())
        for (size_t i = 0; i < allies.size() && i < message->targetKeys.size(); ++i)
            message->targetKeys[i] = allies[i]->pawnID.key;
    level->aoeHealState.targets = allies;
    level->SetState(level->aoeHealState);
}
