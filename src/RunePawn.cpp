/*
 * Holds what the units share: taking class defaults, suffering damage and reporting names and base
 * stats. A unit constructor copies the defaults into stats and keeps a pointer to the definition,
 * so later damage leaves the class values alone.
 */
#include "RunePawn.h"

#include "Engine/Log.h"
#include "UnitDefinition.h"

namespace Bedrock {
BEDROCK_DEFINE_CLASS(Pawn, Actor)
Pawn::Pawn() { BEDROCK_SET_CLASS(Pawn); }
}  // namespace Bedrock

BEDROCK_DEFINE_CLASS(RunePawn, Bedrock::Pawn)
RunePawn::RunePawn() { BEDROCK_SET_CLASS(RunePawn); }

void RunePawn::SetTeam(uint8_t team) { stats.team.value = team; }

namespace {
// (100 - reduction) x (amount x 0.01) in extended precision with 0.01 at single
// precision, rounded to single precision: the damage arithmetic of the match.
float ReducedAmount(int reduction, int amount) {
    long double f = (long double)(100 - reduction) * ((long double)amount * (long double)0.01f);
    // 0.01f lies just below 0.01, so reduction 20 on amount 50 gives slightly under 40; rounding
    // to float restores 40, where truncation alone would leave 39.
    return float(f);
}
}  // namespace

void RunePawn::TakeDamage(int physical, int magical) {
    float p = ReducedAmount(stats.defense.Get(0), physical);
    float m = ReducedAmount(stats.magicDefense.Get(0), magical);
    // The sum is truncated, not its parts: 2.5 and 2.5 cost 5 health, though the log shows 2 and
    // 2. Health may go below zero, and active is not touched.
    stats.health.value -= int(m + p);
    Log(LOG_STANDARD, "%s takes %d physical, %d magical damage! (Remaining: %d hp)\n", name.ToString().c_str(),
        int(p), int(m), stats.health.Get(0));
}

PawnStats& RunePawn::GetBaseStats(PawnStats& out) const {
    PawnStats defaults = definition ? definition->defaultStats : PawnStats();
    out = defaults;
    out.team = defaults.team;
    return out;
}

std::string RunePawn::ClassName() const {
    const std::string* base = NameTable::Get(name.index);
    return base ? *base : std::string();
}

void RunePawn::TakeClassDefaults(const UnitDefinition& def, bool animated) {
    // Only the address is kept, so def must outlive the pawn; the static definitions do.
    definition = &def;
    stats = def.defaultStats;
    if (!animated) return;
    animation.animationSet = def.animationSet;
    animation.currentAnimation = 1;
    animation.time = 0;
    SetOrientation(Quat());
}

BEDROCK_DEFINE_CLASS(RunePlayerCharacter, RunePawn)
RunePlayerCharacter::RunePlayerCharacter() { BEDROCK_SET_CLASS(RunePlayerCharacter); }

BEDROCK_DEFINE_CLASS(RuneNonPlayerCharacter, RunePawn)
RuneNonPlayerCharacter::RuneNonPlayerCharacter() { BEDROCK_SET_CLASS(RuneNonPlayerCharacter); }
