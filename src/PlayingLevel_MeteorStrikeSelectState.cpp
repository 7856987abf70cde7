#include "PlayingLevel_MeteorStrikeSelectState.h"

#include "AbilityRules.h"
#include "PlayingLevel.h"
#include "PlayingLevel_SelectCardState.h"
#include "RunePawn.h"

namespace {
// The card leaves the hand when the card window opens next.
void MarkCardPlayed(PlayingLevel* level) {
    auto* cards = dynamic_cast<PlayingLevel_SelectCardState*>(level->FindState("PlayingLevel_SelectCardState"));
    if (cards) cards->cardPlayed = true;
}
}  // namespace

std::vector<TileCoord> PlayingLevel_MeteorStrikeSelectState::AimTiles(PlayingLevel* level, TileCoord) {
    const UnitRoster& board = *level->unitDrawer;
    return TilesWithinDistance({0, 0}, 0, int(board.width + board.height), board.width, board.height);
}

std::vector<TileCoord> PlayingLevel_MeteorStrikeSelectState::AreaAt(PlayingLevel* level, TileCoord tile) {
    return TilesWithinDistance(tile, 0, kMeteorStrikeRadius, level->unitDrawer->width, level->unitDrawer->height);
}

void PlayingLevel_MeteorStrikeSelectState::Cancel(PlayingLevel* level) { level->SetState(CardWindowOrTurn(level)); }

void PlayingLevel_MeteorStrikeSelectState::OnClick(PlayingLevel* level, RunePawn&, TileCoord tile) {
    if (!Aimable(tile)) return;
    if (PawnsOn(AreaAt(level, tile), *level->unitDrawer, 0, Side::Anyone).empty()) return;
    MarkCardPlayed(level);
    if (auto* message = level->QueueMessage<RuneMeteorStrikeMessage>()) {
        message->column = tile.x;
        message->row = tile.y;
    }
    level->meteorStrikeState.targetTile = tile;
    level->SetState(level->meteorStrikeState);
}
