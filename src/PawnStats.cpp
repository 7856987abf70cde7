#include "PawnStats.h"

#include <algorithm>
#include <climits>

int SaturatingAdd(int a, int b) {
    int sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // Addition overflows only when both operands share a sign, so b alone tells which end was
    // passed.
    return b > 0 ? INT_MAX : INT_MIN;
}

int SaturatingSubtract(int a, int b) {
    int difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    return b < 0 ? INT_MAX : INT_MIN;
}

int PawnStat::Get(int turnOffset) const {
    int result = value;
    for (const StatModifier* m : modifiers)
        if (ModifierLasts(m->remainingRounds, turnOffset)) m->Apply(result);
    return result;
}

void PawnStat::Tick() {
    for (StatModifier* m : modifiers) --m->remainingRounds;
    std::erase_if(modifiers, [](const StatModifier* m) { return ModifierExpired(m->remainingRounds); });
}

int InitiativeStat::ProjectInitiative(int rounds) const {
    int result = value;
    // For 2 rounds this adds recovery.Get(-1), then recovery.Get(0).
    for (int i = 0; i < rounds; ++i) result = SaturatingAdd(result, recovery.Get(i - 1));
    return result;
}

PawnStats& PawnStats::operator=(const PawnStats& other) {
    // Modifier lists are copied as pointers, so both sides then refer to the same modifiers. A new
    // field must be added here by hand.
    if (this == &other) return *this;
    PawnStat keptTeam = team;
    maxActionPoints = other.maxActionPoints;
    actionPoints = other.actionPoints;
    initiative = other.initiative;
    health = other.health;
    maxHealth = other.maxHealth;
    movementRange = other.movementRange;
    attack = other.attack;
    defense = other.defense;
    attackRange = other.attackRange;
    magicAttack = other.magicAttack;
    magicDefense = other.magicDefense;
    magicRange = other.magicRange;
    team = keptTeam;
    animWalkSpeed = other.animWalkSpeed;
    return *this;
}

void PawnStats::BeginNewRound() {
    for (PawnStat* s : {&maxActionPoints, &actionPoints, static_cast<PawnStat*>(&initiative), &health,
                        &movementRange, &attack, &defense, &attackRange, &magicAttack, &magicDefense,
                        &magicRange})
        s->Tick();
    actionPoints.value = maxActionPoints.Get(0);
    initiative.value = RecoveredInitiative(initiative.value, initiative.recovery.Get(0));
}
