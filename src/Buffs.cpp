#include "Buffs.h"

#include <algorithm>
#include <cstdlib>

#include "RunePawn.h"
#include "UnitRoster.h"

// The team is copied here so that a later refresh can look up its general without reading the
// owner, which may be gone by then. Without an owner it is 0.
Buff::Buff(RunePawn* owner_, const char* name_, const char* icon_)
    : owner(owner_), ownerTeam(owner_ ? owner_->Team() : 0), name(name_), team(ownerTeam), icon(icon_) {}

Bedrock::Object* Buff::CreateIconView() const {
    if (board != nullptr && board->iconViewMaker) return board->iconViewMaker(*this);
    return nullptr;
}

void Buff::UpdateAffected() {
    affected.clear();
    if (board == nullptr || board->roster == nullptr || owner == nullptr) return;
    const UnitRoster& roster = *board->roster;
    TileCoord c = roster.TileOf(*owner);
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            TileCoord t{c.x + dx, c.y + dy};
            if (!CrownAuraCovers(dx, dy, radius)) continue;
            if (!InsideBoard(t, roster.width, roster.height)) continue;
            RunePawn* p = roster.PawnAt(t);
            if (p == nullptr || p->Team() != team) continue;
            if (CrownAuraTakes(p->ClassName())) affected.push_back(p);
        }
    }
}

namespace {
// truncate(base x factor) with a single-precision factor.
int Bonus(int base, float factor) { return int(float(base) * factor); }

// out = the pawn's own stats plus the crown's bonus over its class's base stats.
PawnStats& WithCrownBonus(PawnStats& out, const RunePawn& pawn, int buffType) {
    PawnStats base;
    pawn.GetBaseStats(base);
    const CrownBonus bonus = CrownBonusOf(buffType, base.attack.Get(0), base.defense.Get(0));
    out = pawn.stats;
    out.team = pawn.stats.team;
    out.attack.value += bonus.attack;
    out.defense.value += bonus.defense;
    return out;
}
}  // namespace

bool CrownAuraTakes(const std::string& className) {
    return className != "RuneGeneral" && className != "RuneCrystal" && className != "RuneIceBlock";
}

CrownBonus CrownBonusOf(int buffType, int baseAttack, int baseDefense) {
    switch (buffType) {
        case 0: return {Bonus(baseAttack, 0.2f), 0};
        case 1: return {0, Bonus(baseDefense, 0.2f)};
        case 2: return {Bonus(baseAttack, 0.1f), Bonus(baseDefense, 0.1f)};
        default: return {};
    }
}

CrownLongSwordBuff::CrownLongSwordBuff(RunePawn* o) : Buff(o, "crown_long_sword", "CG_Icon_CrownLongSword.png") {
    buffType = 0;
}
PawnStats& CrownLongSwordBuff::ApplyTo(PawnStats& out, const RunePawn& pawn) const {
    return WithCrownBonus(out, pawn, 0);
}

CrownShieldBuff::CrownShieldBuff(RunePawn* o) : Buff(o, "crown_shield", "CG_Icon_CrownShield.png") { buffType = 1; }
PawnStats& CrownShieldBuff::ApplyTo(PawnStats& out, const RunePawn& pawn) const {
    return WithCrownBonus(out, pawn, 1);
}

CrownSwordAndShieldBuff::CrownSwordAndShieldBuff(RunePawn* o)
    : Buff(o, "crown_sword_and_shield", "CG_Icon_CrownSwordAndShield.png") {
    buffType = 2;
}
PawnStats& CrownSwordAndShieldBuff::ApplyTo(PawnStats& out, const RunePawn& pawn) const {
    return WithCrownBonus(out, pawn, 2);
}

Buff* MakeCrownBuff(int buffType, RunePawn* owner) {
    switch (buffType) {
        case 0: return new CrownLongSwordBuff(owner);
        case 1: return new CrownShieldBuff(owner);
        case 2: return new CrownSwordAndShieldBuff(owner);
        default: return nullptr;
    }
}

BuffList::~BuffList() { Clear(); }

void BuffList::Clear() {
    for (Buff* b : buffs) delete b;
    buffs.clear();
}

// Takes ownership of the buff. A replacement goes to the end of the list, which matters because
// the last covering buff decides the stats. The refresh may delete the new buff at once if its
// owner is not on the board, so look it up with BuffOf rather than keep the pointer.
void BuffList::AddBuff(Buff* buff) {
    if (buff == nullptr) return;
    buff->board = this;
    auto same = std::find_if(buffs.begin(), buffs.end(), [&](Buff* b) { return b->owner == buff->owner; });
    if (same != buffs.end()) {
        delete *same;
        buffs.erase(same);
    }
    buffs.push_back(buff);
    RefreshBuffs();
}

namespace {
bool OnBoard(const RunePawn* pawn, const UnitRoster& roster) {
    return pawn != nullptr && std::find(roster.pawns.begin(), roster.pawns.end(), pawn) != roster.pawns.end();
}
}  // namespace

// Owners are only compared, never read, until they are known to stand on the board.
void BuffList::RefreshBuffs() {
    if (roster != nullptr) {
        for (auto it = buffs.begin(); it != buffs.end();) {
            if (OnBoard((*it)->owner, *roster) && roster->General((*it)->ownerTeam) != nullptr) {
                ++it;
                continue;
            }
            delete *it;
            it = buffs.erase(it);
        }
    }
    // All auras are recomputed before the icons, which are made from the affected pawns. Without a
    // roster no buff is dropped, but every aura ends up empty.
    for (Buff* b : buffs) b->UpdateAffected();
    if (rebuildIcons) rebuildIcons();
}

Buff* BuffList::BuffOf(const RunePawn* owner) const {
    for (Buff* b : buffs)
        if (b->owner == owner) return b;
    return nullptr;
}

PawnStats BuffList::EffectiveStats(const RunePawn& pawn) const {
    PawnStats result(pawn.stats);
    for (const Buff* b : buffs)
        for (const RunePawn* p : b->affected)
            if (p == &pawn) b->ApplyTo(result, pawn);
    return result;
}

int WeakenedAttack(int attackNow, int baseAttack) {
    int weakened = attackNow - Bonus(baseAttack, 0.2f);
    return weakened < 0 ? 1 : weakened;
}

void ApplyHaste(RunePawn& pawn) { pawn.stats.movementRange.value = HastedMovement(pawn.stats.movementRange.value); }

void ApplyDisdain(RunePawn& pawn) {
    pawn.stats.movementRange.value = DisdainedMovement(pawn.stats.movementRange.Get(0));
}

void ApplyWeaken(RunePawn& pawn) {
    PawnStats base;
    pawn.GetBaseStats(base);
    pawn.stats.attack.value = WeakenedAttack(pawn.stats.attack.Get(0), base.attack.Get(0));
}

// Undoes the three changes above; defense is left as it is.
void ApplyDispel(RunePawn& pawn) {
    PawnStats base;
    pawn.GetBaseStats(base);
    pawn.stats.attack = base.attack;
    pawn.stats.movementRange = base.movementRange;
}
