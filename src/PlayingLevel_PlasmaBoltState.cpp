#include "PlayingLevel_PlasmaBoltState.h"

#include "AbilityRules.h"
#include "PlayingLevel.h"
#include "RunePawn.h"

namespace {
constexpr float kLength = 1.5f;
constexpr float kLaunchAngle = 60.0f;
constexpr int kCastClip = 2;
}  // namespace

float PlayingLevel_PlasmaBoltState::DisplayTime() const { return kLength; }

void PlayingLevel_PlasmaBoltState::Perform(PlayingLevel* level, RunePawn& caster) {
    level->PayForAction(caster, "plasma_bolt");
    level->PlaySound(9);
    level->PlayAnimation(caster, kCastClip);
    for (RunePawn* target : targets) {
        level->presentation->LaunchEffect("PurpleMortar", Above(caster, 0.5f), Above(*target, 0.5f), kLaunchAngle);
        level->RecordEvent(caster.Team(), "Flame Mortar");
    }
    Strike(level, PlasmaBoltAttack(level->StatsAfterBuffs(caster).attack.Get(0)));
}
