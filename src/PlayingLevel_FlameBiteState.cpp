#include "PlayingLevel_FlameBiteState.h"

#include "AbilityRules.h"
#include "MatchSoundsAndClips.h"
#include "PlayingLevel.h"
#include "RunePawn.h"

namespace {
constexpr float kLength = 4.0f;
}  // namespace

float PlayingLevel_FlameBiteState::DisplayTime() const { return kLength; }

void PlayingLevel_FlameBiteState::Perform(PlayingLevel* level, RunePawn& caster) {
    level->PayForAction(caster, "flame_bite");
    if (!targets.empty()) {
        level->FaceEachOther(&caster, targets.front());
        level->presentation->StartEffect("dragonbite", Above(*targets.front(), 0.5f), 0.5f);
    }
    Strike(level, FlameBiteAttack(caster.stats.attack.Get(0)));
    level->RecordEvent(caster.Team(), "Flame Bite");
    level->PlaySound(kFlameBiteSound);
}
