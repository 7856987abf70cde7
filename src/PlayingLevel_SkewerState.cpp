#include "PlayingLevel_SkewerState.h"

#include "MatchSoundsAndClips.h"
#include "PlayingLevel.h"
#include "RunePawn.h"

namespace {
constexpr float kLength = 1.5f;
}  // namespace

float PlayingLevel_SkewerState::DisplayTime() const { return kLength; }

void PlayingLevel_SkewerState::Perform(PlayingLevel* level, RunePawn& caster) {
    level->PayForAction(caster, "skewer");
    level->PlayAnimation(caster, kThrustClip);
    for (RunePawn* target : targets) {
        level->FaceAttacker(target, &caster);
        level->presentation->StartEffect("skewer", Above(*target, 0.5f), 1.0f);
    }
    Strike(level, caster.stats.attack.Get(0));
    level->RecordEvent(caster.Team(), "Skewer");
    level->PlaySound(kSkewerSound);
}
