// Pawn statistics: values with timed modifiers, initiative with its recovery.
#pragma once
#include <vector>

// Sums and differences of statistics stop at the ends of int instead of wrapping: initiative
// grows by its recovery every round, and data files may hold any value.
int SaturatingAdd(int a, int b);
int SaturatingSubtract(int a, int b);

// A modifier that still has remainingRounds counts in a stat looked at turnOffset rounds
// ahead; one counted down below 0 has expired.
inline bool ModifierLasts(int remainingRounds, int turnOffset) { return remainingRounds - turnOffset >= 0; }
inline bool ModifierExpired(int remainingRounds) { return remainingRounds < 0; }
// Initiative at the start of a new round.
inline int RecoveredInitiative(int initiative, int recovery) { return SaturatingAdd(initiative, recovery); }

// A timed change of a statistic. Stats refer to modifiers; they do not own them.
class StatModifier {
public:
    virtual ~StatModifier() = default;
    virtual void Apply(int& value) const = 0;
    int remainingRounds = 0;
};

class PawnStat {
public:
    PawnStat() = default;
    explicit PawnStat(int v) : value(v) {}
    virtual ~PawnStat() = default;
    PawnStat(const PawnStat&) = default;
    PawnStat& operator=(const PawnStat&) = default;

    // The value with every modifier applied that still lasts turnOffset rounds from now.
    virtual int Get(int turnOffset) const;
    // One round passes: modifiers count down, the expired ones leave the list.
    void Tick();

    int value = 0;
    std::vector<StatModifier*> modifiers;
};

class InitiativeStat : public PawnStat {
public:
    // Initiative after the given number of rounds of recovery.
    virtual int ProjectInitiative(int rounds) const;

    PawnStat recovery;
};

struct PawnStats {
    PawnStats() = default;
    // A full copy, team included (class defaults, effective-stat snapshots).
    PawnStats(const PawnStats&) = default;
    // Takes every value except the team: a pawn keeps its side.
    PawnStats& operator=(const PawnStats& other);

    PawnStat maxActionPoints;
    PawnStat actionPoints;
    InitiativeStat initiative;
    PawnStat health;
    int maxHealth = 0;
    PawnStat movementRange;
    PawnStat attack;
    PawnStat defense;
    PawnStat attackRange;
    PawnStat magicAttack;
    PawnStat magicDefense;
    PawnStat magicRange;
    PawnStat team;
    float animWalkSpeed = 0;

    // The start of a new round: modifiers tick, action points refill, initiative recovers.
    void BeginNewRound();
    // A pawn plays on while it has more than 0 current action points; a turn ends, and a
    // round is over, on the same rule.
    bool HasActionPointsLeft() const { return actionPoints.Get(0) > 0; }
};
