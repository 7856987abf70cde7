#include "PlayingLevel_HolyBringerSelectState.h"

#include "AbilityRules.h"
#include "PlayingLevel.h"
#include "PlayingLevel_HolyBringerState.h"
#include "RunePawn.h"

std::vector<TileCoord> PlayingLevel_HolyBringerSelectState::AimTiles(PlayingLevel* level, TileCoord casterTile) {
    return StraightLineTiles(casterTile, level->board().width, level->board().height);
}

void PlayingLevel_HolyBringerSelectState::OnClick(PlayingLevel* level, RunePawn& caster, TileCoord tile) {
    if (!Aimable(tile)) return;
    const UnitRoster& board = level->board();
    TileCoord from = level->TileOf(caster);
    std::optional<TileCoord> step = LineStep(from, tile);
    if (!step) return;
    // Friend or foe: whoever stands right in front of the knight.
    std::vector<RunePawn*> struck =
        PawnsOn(TilesAlong(from, *step, 1, board.width, board.height), board, caster.Team(), Side::Anyone);
    if (struck.empty()) return;
    if (auto* message = level->QueueMessage<RuneHolyBringerMessage>()) message->targetKeys[0] = struck.front()->pawnID.key;
    level->holyBringerState.targets = struck;
    level->SetState(level->holyBringerState);
}
