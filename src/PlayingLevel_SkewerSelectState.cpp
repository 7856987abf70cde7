#include "PlayingLevel_SkewerSelectState.h"

#include "AbilityRules.h"
#include "MatchAction.h"
#include "PlayingLevel.h"
#include "PlayingLevel_Actions.h"
#include "PlayingLevel_SkewerState.h"
#include "RunePawn.h"

std::vector<TileCoord> PlayingLevel_SkewerSelectState::AimTiles(PlayingLevel* level, TileCoord casterTile) {
    return StraightLineTiles(casterTile, level->board().width, level->board().height);
}

std::optional<Action> PlayingLevel_SkewerSelectState::AimedAction(PlayingLevel* level, RunePawn& caster, TileCoord tile) {
    const UnitRoster& board = level->board();
    TileCoord from = level->TileOf(caster);
    std::optional<TileCoord> step = LineStep(from, tile);
    if (!step) return std::nullopt;
    std::vector<RunePawn*> enemies =
        PawnsOn(TilesAlong(from, *step, AbilityRules(ActionKind::Skewer).areaRadius, board.width, board.height), board, caster.Team(), Side::Enemies);
    if (enemies.empty()) return std::nullopt;
    return ActionOn(&caster, ActionKind::Skewer, enemies);
}
