#include "PlayingLevel_PlasmaBoltState.h"

#include <algorithm>

#include "AbilityRules.h"
#include "MatchSoundsAndClips.h"
#include "PlayingLevel.h"
#include "RunePawn.h"

namespace {
constexpr float kLength = 1.5f;
constexpr float kLaunchAngle = 60.0f;
}  // namespace

float PlayingLevel_PlasmaBoltState::DisplayTime() const { return kLength; }

void PlayingLevel_PlasmaBoltState::Perform(PlayingLevel* level, RunePawn& caster) {
    level->PayForAction(caster, "plasma_bolt");
    level->PlaySound(kArcaneBlastSound);
    level->PlayAnimation(caster, kCastClip);
    for (RunePawn* target : targets) {
        level->presentation->LaunchEffect("PurpleMortar", Above(caster, 0.5f), Above(*target, 0.5f), kLaunchAngle,
                                          target->pawnID.key);
        level->RecordEvent(caster.Team(), "Flame Mortar");
    }
    Strike(level, PlasmaBoltAttack(level->StatsAfterBuffs(caster).attack.Get(0)));
}

void PlayingLevel_PlasmaBoltState::OnMortarLanded(PlayingLevel* level) {
    if (level->unitDrawer == nullptr) return;
    const std::vector<RunePawn*>& onBoard = level->board().pawns;
    for (RunePawn* target : targets) {
        // Looked up before it is read: a target that has fallen may have been freed.
        if (std::find(onBoard.begin(), onBoard.end(), target) == onBoard.end()) continue;
        // A fallen pawn keeps its death fall; one already flinching is not restarted.
        if (target->stats.health.value <= 0 || target->animation.currentAnimation == kHitClip) continue;
        level->PlayAnimation(*target, kHitClip);
    }
    level->PlaySound(kMortarBurstSound);
}
