#include "PlayingLevel_WingStrikeSelectState.h"

#include "AbilityRules.h"
#include "PlayingLevel.h"
#include "PlayingLevel_Actions.h"
#include "PlayingLevel_WingStrikeState.h"
#include "RunePawn.h"

std::vector<TileCoord> PlayingLevel_WingStrikeSelectState::AimTiles(PlayingLevel* level, TileCoord casterTile) {
    return NeighbourTiles(casterTile, level->board().width, level->board().height);
}

std::optional<Action> PlayingLevel_WingStrikeSelectState::AimedAction(PlayingLevel* level, RunePawn& caster, TileCoord tile) {
    std::vector<RunePawn*> enemies = PawnsOn(castTiles, level->board(), caster.Team(), Side::Enemies);
    if (enemies.empty()) return std::nullopt;
    Action strike = ActionOn(&caster, ActionKind::WingStrike, enemies);
    strike.column = int8_t(tile.x);
    strike.row = int8_t(tile.y);
    return strike;
}
