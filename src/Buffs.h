// Crown buffs: auras a general raises over the nearby units of its team.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "PawnStats.h"

class RunePawn;
class UnitRoster;
class BuffList;
namespace Bedrock {
class Object;
}

// ---- The rules of a crown aura, by value ----------------------------------------------
constexpr int kCrownAuraRadius = 4;
// An aura covers the units of its team within its radius of the general (not the general's
// own tile)...
inline bool CrownAuraCovers(int dColumn, int dRow, int radius) {
    const int d = (dColumn < 0 ? -dColumn : dColumn) + (dRow < 0 ? -dRow : dRow);
    return !(dColumn == 0 && dRow == 0) && d <= radius;
}
// ...except generals, crystals and ice blocks.
bool CrownAuraTakes(const std::string& className);
// What a crown of a wire type (0, 1, 2) adds to a covered unit's attack and defense, from its
// class's base attack and defense.
struct CrownBonus {
    int attack = 0;
    int defense = 0;
};
CrownBonus CrownBonusOf(int buffType, int baseAttack, int baseDefense);

class Buff {
public:
    Buff(RunePawn* owner, const char* name, const char* icon);
    virtual ~Buff() = default;

    // out = the pawn's own stats plus this buff's bonus; returns out.
    virtual PawnStats& ApplyTo(PawnStats& out, const RunePawn& pawn) const = 0;
    // The 40 x 40 icon view shown over an affected pawn (made by the overlay's maker).
    virtual Bedrock::Object* CreateIconView() const;
    // Recomputes the pawns inside the aura from the owner's tile.
    virtual void UpdateAffected();

    std::vector<RunePawn*> affected;
    RunePawn* owner = nullptr;
    int ownerTeam = 0;
    std::string name;
    BuffList* board = nullptr;
    int radius = kCrownAuraRadius;
    int buffType = 0;
    int team = 0;
    std::string icon;
};

// buffType 0 on the wire.
class CrownLongSwordBuff : public Buff {
public:
    explicit CrownLongSwordBuff(RunePawn* owner);
    PawnStats& ApplyTo(PawnStats& out, const RunePawn& pawn) const override;
};

// buffType 1.
class CrownShieldBuff : public Buff {
public:
    explicit CrownShieldBuff(RunePawn* owner);
    PawnStats& ApplyTo(PawnStats& out, const RunePawn& pawn) const override;
};

// buffType 2.
class CrownSwordAndShieldBuff : public Buff {
public:
    explicit CrownSwordAndShieldBuff(RunePawn* owner);
    PawnStats& ApplyTo(PawnStats& out, const RunePawn& pawn) const override;
};

// A new buff of a wire type (0, 1, 2) for owner; null for other types.
Buff* MakeCrownBuff(int buffType, RunePawn* owner);

// ---- Status cards: lasting changes of a pawn's own stats ----------------------------
// The arithmetic by value: a movement range value, a stat after modifiers, a class's base.
inline int HastedMovement(int movementValue) { return movementValue + 1; }
inline int DisdainedMovement(int movementNow) { return movementNow - 1 < 1 ? 1 : movementNow - 1; }
int WeakenedAttack(int attackNow, int baseAttack);
// Movement range value + 1.
void ApplyHaste(RunePawn& pawn);
// Movement range value = max(1, movement range after modifiers - 1).
void ApplyDisdain(RunePawn& pawn);
// Attack value = attack after modifiers - truncate(0.2 x the class's base attack); a
// result below 0 becomes 1.
void ApplyWeaken(RunePawn& pawn);
// Attack and movement range (values and modifiers) back to the class's.
void ApplyDispel(RunePawn& pawn);

// The match's buffs in the order they were raised. Owns them.
class BuffList {
public:
    explicit BuffList(UnitRoster* roster = nullptr) : roster(roster) {}
    ~BuffList();
    BuffList(const BuffList&) = delete;
    BuffList& operator=(const BuffList&) = delete;

    // Replaces (and destroys) a buff of the same owner, appends, then refreshes.
    void AddBuff(Buff* buff);
    // Drops every buff whose owner has left the board, recomputes every aura, rebuilds the
    // icons.
    void RefreshBuffs();
    // The pawn's stats after the last buff in the list that covers it.
    PawnStats EffectiveStats(const RunePawn& pawn) const;
    void Clear();
    // The buff the pawn raised, or null.
    Buff* BuffOf(const RunePawn* owner) const;

    UnitRoster* roster = nullptr;
    std::vector<Buff*> buffs;
    // Set by the buff overlay: makes an icon view and rebuilds the icons after a refresh.
    std::function<Bedrock::Object*(const Buff&)> iconViewMaker;
    std::function<void()> rebuildIcons;
};
