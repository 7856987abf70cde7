#include "PlayingLevel_AoEHealSelectState.h"

#include "AbilityRules.h"
#include "MatchAction.h"
#include "PlayingLevel.h"
#include "PlayingLevel_Actions.h"
#include "PlayingLevel_AoEHealState.h"
#include "RunePawn.h"

std::vector<TileCoord> PlayingLevel_AoEHealSelectState::AimTiles(PlayingLevel* level, TileCoord casterTile) {
    return TilesWithinDistance(casterTile, AbilityRules(ActionKind::AoEHeal).minRange, AbilityRules(ActionKind::AoEHeal).maxRange,
                               level->board().width, level->board().height);
}

std::vector<TileCoord> PlayingLevel_AoEHealSelectState::AreaAt(PlayingLevel* level, TileCoord tile) {
    return PlusArea(tile, level->board().width, level->board().height);
}

std::optional<Action> PlayingLevel_AoEHealSelectState::AimedAction(PlayingLevel* level, RunePawn& caster, TileCoord tile) {
    std::vector<RunePawn*> allies = PawnsOn(AreaAt(level, tile), level->board(), caster.Team(), Side::Allies);
    if (allies.empty()) return std::nullopt;
    return ActionOn(&caster, ActionKind::AoEHeal, allies);
}
