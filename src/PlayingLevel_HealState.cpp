#include "PlayingLevel_HealState.h"

#include "AbilityRules.h"
#include "AttackRules.h"
#include "MatchSoundsAndClips.h"
#include "PlayingLevel.h"
#include "RunePawn.h"

namespace {
constexpr float kLength = 1.5f;
}  // namespace

float PlayingLevel_HealState::DisplayTime() const { return kLength; }

void PlayingLevel_HealState::Perform(PlayingLevel* level, RunePawn& caster) {
    level->PayForAction(caster, "heal");
    if (!targets.empty()) {
        RunePawn& target = *targets.front();
        int attack = level->StatsAfterBuffs(caster).attack.Get(0);
        const std::vector<HealthReading> before = ReadHealth(level->board().pawns);
        HealPawn(target, HealAmount(attack, target.stats.health.Get(0)));
        level->ShowHealthChanges(before, targets);
        level->presentation->StartEffect("Heal", Above(target, 0.5f), 1.5f);
        level->presentation->StartEffect("HealCircle", target.position, 1.5f);
        AnimateHealthBars();
        RefreshHealthBars(level->board(), level->hudBars.get());
    }
    level->RecordEvent(caster.Team(), "Heal");
    level->PlaySound(kHealSound);
}
