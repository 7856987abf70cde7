#include "PlayingLevel_FuriousSwipeState.h"

#include "AbilityRules.h"
#include "MatchSoundsAndClips.h"
#include "PlayingLevel.h"
#include "RunePawn.h"

namespace {
constexpr float kLength = 1.5f;
}  // namespace

float PlayingLevel_FuriousSwipeState::DisplayTime() const { return kLength; }

void PlayingLevel_FuriousSwipeState::Perform(PlayingLevel* level, RunePawn& caster) {
    level->PayForAction(caster, "furious_swipe");
    level->PlayAnimation(caster, kSwipeClip);
    for (RunePawn* target : targets) {
        level->FaceAttacker(target, &caster);
        level->presentation->StartEffect("FuriousSwipe", Above(*target, 0.5f), 1.0f);
    }
    Strike(level, FuriousSwipeAttack(caster.stats.attack.Get(0)));
    level->RecordEvent(caster.Team(), "Furious Swipe");
    level->PlaySound(kFuriousSwipeSound);
}
