#include "PlayingLevel_HolyBringerState.h"

#include "AbilityRules.h"
#include "MatchSoundsAndClips.h"
#include "PlayingLevel.h"
#include "RunePawn.h"

namespace {
constexpr float kLength = 1.5f;
}  // namespace

float PlayingLevel_HolyBringerState::DisplayTime() const { return kLength; }

void PlayingLevel_HolyBringerState::Perform(PlayingLevel* level, RunePawn& caster) {
    level->PayForAction(caster, "holybringer");
    level->PlayAnimation(caster, kThrustClip);
    for (RunePawn* target : targets) {
        level->FaceAttacker(target, &caster);
        level->presentation->StartEffect("holybringer", Above(*target, 0.5f), 1.0f);
    }
    Strike(level, HolyBringerAttack(caster.stats.attack.Get(0)));
    level->RecordEvent(caster.Team(), "Holy Bringer");
    level->PlaySound(kHolyBringerSound);
}
