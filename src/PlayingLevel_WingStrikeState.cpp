#include "PlayingLevel_WingStrikeState.h"

#include "AbilityRules.h"
#include "MatchSoundsAndClips.h"
#include "PlayingLevel.h"
#include "RunePawn.h"

namespace {
constexpr float kLength = 1.5f;
constexpr float kStep = 0.016f;
}  // namespace

float PlayingLevel_WingStrikeState::DisplayTime() const { return kLength; }
float PlayingLevel_WingStrikeState::FrameStep(PlayingLevel*) const { return kStep; }

void PlayingLevel_WingStrikeState::Perform(PlayingLevel* level, RunePawn& caster) {
    level->PayForAction(caster, "wing_strike");
    level->PlayAnimation(caster, kWingStrikeClip);
    level->presentation->StartEffect("ShockWave", caster.position, 0.5f);
    for (RunePawn* target : targets) level->FaceAttacker(target, &caster);
    Strike(level, kWingStrikeAttack);
    level->RecordEvent(caster.Team(), "Wing Strike");
    level->PlaySound(kWingStrikeSound);
}
