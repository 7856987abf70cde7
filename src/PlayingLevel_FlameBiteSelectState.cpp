#include "PlayingLevel_FlameBiteSelectState.h"

#include "AbilityRules.h"
#include "PlayingLevel.h"
#include "PlayingLevel_Actions.h"
#include "PlayingLevel_FlameBiteState.h"
#include "RunePawn.h"

std::vector<TileCoord> PlayingLevel_FlameBiteSelectState::AimTiles(PlayingLevel* level, TileCoord casterTile) {
    return NeighbourTiles(casterTile, level->board().width, level->board().height);
}

std::optional<Action> PlayingLevel_FlameBiteSelectState::AimedAction(PlayingLevel* level, RunePawn& caster, TileCoord tile) {
    std::vector<RunePawn*> enemy = PawnsOn({tile}, level->board(), caster.Team(), Side::Enemies);
    if (enemy.empty()) return std::nullopt;
    return ActionOn(&caster, ActionKind::FlameBite, enemy);
}
