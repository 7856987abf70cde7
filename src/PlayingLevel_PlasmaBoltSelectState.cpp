#include "PlayingLevel_PlasmaBoltSelectState.h"

#include "AbilityRules.h"
#include "PlayingLevel.h"
#include "PlayingLevel_PlasmaBoltState.h"
#include "RunePawn.h"

std::vector<TileCoord> PlayingLevel_PlasmaBoltSelectState::AimTiles(PlayingLevel* level, TileCoord casterTile) {
    return TilesWithinDistance(casterTile, 2, 5, level->board().width, level->board().height);
}

std::vector<TileCoord> PlayingLevel_PlasmaBoltSelectState::AreaAt(PlayingLevel* level, TileCoord tile) {
    return PlusArea(tile, level->board().width, level->board().height);
}

void PlayingLevel_PlasmaBoltSelectState::OnClick(PlayingLevel* level, RunePawn& caster, TileCoord tile) {
    if (!Aimable(tile)) return;
    std::vector<RunePawn*> hit = PawnsOn(AreaAt(level, tile), level->board(), caster.Team(), Side::Enemies);
    if (hit.empty()) return;
    if (auto* message = level->QueueMessage<RunePlasmaBoltMessage>())
        for (size_t i = 0; i < hit.size() && i < message->targetKeys.size(); ++i) message->targetKeys[i] = hit[i]->pawnID.key;
    level->plasmaBoltState.targets = hit;
    level->SetState(level->plasmaBoltState);
}
