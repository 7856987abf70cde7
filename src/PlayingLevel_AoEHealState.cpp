#include "PlayingLevel_AoEHealState.h"

#include "AttackRules.h"
#include "MatchSoundsAndClips.h"
#include "PlayingLevel.h"
#include "RunePawn.h"

namespace {
constexpr float kLength = 1.5f;
}  // namespace

float PlayingLevel_AoEHealState::DisplayTime() const { return kLength; }

void PlayingLevel_AoEHealState::Perform(PlayingLevel* level, RunePawn& caster) {
    level->PayForAction(caster, "aoeheal");
    const int amount = caster.stats.attack.Get(0);
    const std::vector<HealthReading> before = ReadHealth(level->board().pawns);
    for (RunePawn* target : targets) HealPawn(*target, amount);
    level->ShowHealthChanges(before, targets);
    for (RunePawn* target : targets) {
        level->presentation->StartEffect("Heal", Above(*target, 0.5f), 1.5f);
    }
    AnimateHealthBars();
    RefreshHealthBars(level->board(), level->hudBars.get());
    level->RecordEvent(caster.Team(), "Heal Shower");
    level->PlaySound(kAreaHealSound);
}
