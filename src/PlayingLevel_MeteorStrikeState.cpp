#include "PlayingLevel_MeteorStrikeState.h"

#include "AbilityRules.h"
#include "MatchRoles.h"
#include "MatchSoundsAndClips.h"
#include "PlayingLevel.h"
#include "PlayingLevel_CurrentTurnState.h"
#include "RunePawn.h"

namespace {
constexpr float kLength = 1.5f;
}  // namespace

State<PlayingLevel>& CardWindowOrTurn(PlayingLevel* level) {
    State<PlayingLevel>* cards = level->FindState("PlayingLevel_SelectCardState");
    return cards ? *cards : level->currentTurnState;
}

void PlayingLevel_MeteorStrikeState::enter(PlayingLevel* level) {
    const UnitRoster& board = level->board();
    targets = PawnsOn(TilesWithinDistance(targetTile, 0, kMeteorStrikeRadius, board.width, board.height), board, 0,
                      Side::Anyone);
    PlayingLevel_AbilityStateBase::enter(level);
}

float PlayingLevel_MeteorStrikeState::DisplayTime() const { return kLength; }

// The peer's strike, replayed here, goes back to the turn: its card window is on its machine.
State<PlayingLevel>& PlayingLevel_MeteorStrikeState::ReturnState(PlayingLevel* level) {
    // Whose pawn has the turn decides the way back, so both machines can replay one strike and end
    // in different states.
    if (!IsLocallyControlled(level->CurrentPawn())) return level->currentTurnState;
    return CardWindowOrTurn(level);
}

void PlayingLevel_MeteorStrikeState::Perform(PlayingLevel* level, RunePawn& caster) {
    level->PayForAction(caster, "meteor_strike");
    Vec3 at = level->tileDrawer->TileCenter(targetTile.x, targetTile.y);
    at.y += 0.6f;
    level->presentation->StartEffect("MeteorExplosion", at, 1.5f);
    Strike(level, kMeteorStrikeAttack);
    level->RecordEvent(caster.Team(), "Meteor Strike");
    level->PlaySound(kMeteorStrikeSound);
}
