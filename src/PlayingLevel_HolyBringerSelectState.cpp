#include "PlayingLevel_HolyBringerSelectState.h"

#include "AbilityRules.h"
#include "MatchAction.h"
#include "PlayingLevel.h"
#include "PlayingLevel_Actions.h"
#include "PlayingLevel_HolyBringerState.h"
#include "RunePawn.h"

std::vector<TileCoord> PlayingLevel_HolyBringerSelectState::AimTiles(PlayingLevel* level, TileCoord casterTile) {
    return StraightLineTiles(casterTile, level->board().width, level->board().height);
}

std::optional<Action> PlayingLevel_HolyBringerSelectState::AimedAction(PlayingLevel* level, RunePawn& caster, TileCoord tile) {
    const UnitRoster& board = level->board();
    TileCoord from = level->TileOf(caster);
    std::optional<TileCoord> step = LineStep(from, tile);
    if (!step) return std::nullopt;
    // Friend or foe: whoever stands right in front of the knight.
    std::vector<RunePawn*> struck =
        PawnsOn(TilesAlong(from, *step, AbilityRules(ActionKind::HolyBringer).areaRadius, board.width, board.height),
                board, caster.Team(), Side::Anyone);
    if (struck.empty()) return std::nullopt;
    return ActionOn(&caster, ActionKind::HolyBringer, struck);
}
