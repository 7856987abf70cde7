#include "PlayingLevel_MeteorStrikeSelectState.h"

#include "AbilityRules.h"
#include "PlayingLevel.h"
#include "PlayingLevel_Actions.h"
#include "PlayingLevel_MeteorStrikeState.h"
#include "PlayingLevel_SelectCardState.h"
#include "RunePawn.h"

std::vector<TileCoord> PlayingLevel_MeteorStrikeSelectState::AimTiles(PlayingLevel* level, TileCoord) {
    const UnitRoster& board = level->board();
    return TilesWithinDistance({0, 0}, 0, int(board.width + board.height), board.width, board.height);
}

std::vector<TileCoord> PlayingLevel_MeteorStrikeSelectState::AreaAt(PlayingLevel* level, TileCoord tile) {
    return TilesWithinDistance(tile, 0, kMeteorStrikeRadius, level->board().width, level->board().height);
}

void PlayingLevel_MeteorStrikeSelectState::Cancel(PlayingLevel* level) { level->SetState(CardWindowOrTurn(level)); }

std::optional<Action> PlayingLevel_MeteorStrikeSelectState::AimedAction(PlayingLevel* level, RunePawn& caster, TileCoord tile) {
    if (PawnsOn(AreaAt(level, tile), level->board(), 0, Side::Anyone).empty()) return std::nullopt;
    return ActionAt(&caster, ActionKind::MeteorStrike, tile);
}
