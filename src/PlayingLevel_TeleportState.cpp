#include "PlayingLevel_TeleportState.h"

#include "Engine/Log.h"
#include "MatchSoundsAndClips.h"
#include "PlayingLevel.h"
#include "RunePawn.h"

namespace {
constexpr float kLength = 3.0f;
}  // namespace

float PlayingLevel_TeleportState::DisplayTime() const { return kLength; }

void PlayingLevel_TeleportState::Perform(PlayingLevel* level, RunePawn& caster) {
    UnitRoster& board = level->board();
    if (pawn == nullptr || !InsideBoard(destination, board.width, board.height) || board.PawnAt(destination)) {
        Log(LOG_ERROR, "Error: no teleport to %d, %d.\r\n", destination.x, destination.y);
        return;
    }
    level->PayForAction(caster, "teleport");
    level->presentation->StartEffect("teleport", pawn->position, 0.5f);
    board.PlacePawn(pawn, destination);
    level->presentation->StartEffect("teleport", pawn->position, 0.5f);
    level->RecordEvent(caster.Team(), "Teleport");
    level->PlaySound(kTeleportSound);
}
