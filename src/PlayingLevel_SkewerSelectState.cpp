#include "PlayingLevel_SkewerSelectState.h"

#include "AbilityRules.h"
#include "PlayingLevel.h"
#include "PlayingLevel_SkewerState.h"
#include "RunePawn.h"

namespace {
constexpr int kLanceReach = 3;
}  // namespace

std::vector<TileCoord> PlayingLevel_SkewerSelectState::AimTiles(PlayingLevel* level, TileCoord casterTile) {
    return StraightLineTiles(casterTile, level->board().width, level->board().height);
}

void PlayingLevel_SkewerSelectState::OnClick(PlayingLevel* level, RunePawn& caster, TileCoord tile) {
    if (!Aimable(tile)) return;
    const UnitRoster& board = level->board();
    TileCoord from = level->TileOf(caster);
    std::optional<TileCoord> step = LineStep(from, tile);
    if (!step) return;
    std::vector<RunePawn*> enemies =
        PawnsOn(TilesAlong(from, *step, kLanceReach, board.width, board.height), board, caster.Team(), Side::Enemies);
    if (enemies.empty()) return;
    if (auto* message = level->QueueMessage<RuneSkewerMessage>())
        for (size_t i = 0; i < enemies.size() && i < message->targetKeys.size(); ++i)
            message->targetKeys[i] = enemies[i]->pawnID.key;
    level->skewerState.targets = enemies;
    level->SetState(level->skewerState);
}
