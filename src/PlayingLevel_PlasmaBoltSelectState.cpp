#include "PlayingLevel_PlasmaBoltSelectState.h"

#include "AbilityRules.h"
#include "MatchAction.h"
#include "PlayingLevel.h"
#include "PlayingLevel_Actions.h"
#include "PlayingLevel_PlasmaBoltState.h"
#include "RunePawn.h"

std::vector<TileCoord> PlayingLevel_PlasmaBoltSelectState::AimTiles(PlayingLevel* level, TileCoord casterTile) {
    return TilesWithinDistance(casterTile, AbilityRules(ActionKind::PlasmaBolt).minRange, AbilityRules(ActionKind::PlasmaBolt).maxRange,
                               level->board().width, level->board().height);
}

std::vector<TileCoord> PlayingLevel_PlasmaBoltSelectState::AreaAt(PlayingLevel* level, TileCoord tile) {
    return PlusArea(tile, level->board().width, level->board().height);
}

std::optional<Action> PlayingLevel_PlasmaBoltSelectState::AimedAction(PlayingLevel* level, RunePawn& caster, TileCoord tile) {
    std::vector<RunePawn*> hit = PawnsOn(AreaAt(level, tile), level->board(), caster.Team(), Side::Enemies);
    if (hit.empty()) return std::nullopt;
    Action bolt = ActionOn(&caster, ActionKind::PlasmaBolt, hit);
    bolt.column = int8_t(tile.x);
    bolt.row = int8_t(tile.y);
    return bolt;
}
