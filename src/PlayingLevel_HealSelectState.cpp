#include "PlayingLevel_HealSelectState.h"

#include "AbilityRules.h"
#include "MatchAction.h"
#include "PlayingLevel.h"
#include "PlayingLevel_Actions.h"
#include "PlayingLevel_HealState.h"
#include "RunePawn.h"

std::vector<TileCoord> PlayingLevel_HealSelectState::AimTiles(PlayingLevel* level, TileCoord casterTile) {
    return TilesWithinDistance(casterTile, AbilityRules(ActionKind::Heal).minRange, AbilityRules(ActionKind::Heal).maxRange,
                               level->board().width, level->board().height);
}

std::optional<Action> PlayingLevel_HealSelectState::AimedAction(PlayingLevel* level, RunePawn& caster, TileCoord tile) {
    std::vector<RunePawn*> ally = PawnsOn({tile}, level->board(), caster.Team(), Side::Allies);
    if (ally.empty()) return std::nullopt;
    return ActionOn(&caster, ActionKind::Heal, ally);
}
