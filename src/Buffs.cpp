/*
 * Keeps the aura buffs and answers what a pawn's stats are under them. A buff from MakeCrownBuff
 * goes to AddBuff, whose refresh drops outdated buffs, lets each remaining one collect the pawns
 * in its reach, and then rebuilds the icons. EffectiveStats reads those collected pawns, so it is
 * only as current as the last refresh. The Apply functions at the end instead write to the pawn's
 * own stats, from which ApplyTo starts.
 */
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
    // Cleared before the early return, so a buff without board, roster or owner covers nobody
    // instead of keeping old pointers.
    affected.clear();
    if (board == nullptr || board->roster == nullptr || owner == nullptr) return;
    const UnitRoster& roster = *board->roster;
    TileCoord c = roster.TileOf(*owner);
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            TileCoord t{c.x + dx, c.y + dy};
            // Steps are counted along rows and columns, so the aura is a diamond: with radius 4
            // the offset (3, 1) is inside and (3, 2) is not. The owner's own tile is left out.
            if ((dx == 0 && dy == 0) || std::abs(dx) + std::abs(dy) > radius) continue;
            if (!InsideBoard(t, roster.width, roster.height)) continue;
            RunePawn* p = roster.PawnAt(t);
            if (p == nullptr || p->Team() != team) continue;
            std::string cls = p->ClassName();
            if (cls == "RuneGeneral" || cls == "RuneCrystal" || cls == "RuneIceBlock") continue;
            affected.push_back(p);
        }
    }
}

namespace {
// truncate(base x factor) with a single-precision factor.
int Bonus(int base, float factor) { return int(float(base) * factor); }
}  // namespace

CrownLongSwordBuff::CrownLongSwordBuff(RunePawn* o) : Buff(o, "crown_long_sword", "CG_Icon_CrownLongSword.png") {}
PawnStats& CrownLongSwordBuff::ApplyTo(PawnStats& out, const RunePawn& pawn) const {
    PawnStats base;
    pawn.GetBaseStats(base);
    out = pawn.stats;
    out.team = pawn.stats.team;
    // The bonus comes from the class's base attack, not the current one: a base of 14 gives 2.8,
    // cut to 2, and a base of 4 gives nothing.
    out.attack.value += Bonus(base.attack.Get(0), 0.2f);
    return out;
}

CrownShieldBuff::CrownShieldBuff(RunePawn* o) : Buff(o, "crown_shield", "CG_Icon_CrownShield.png") {}
PawnStats& CrownShieldBuff::ApplyTo(PawnStats& out, const RunePawn& pawn) const {
    PawnStats base;
    pawn.GetBaseStats(base);
    out = pawn.stats;
    out.team = pawn.stats.team;
    out.defense.value += Bonus(base.defense.Get(0), 0.2f);
    return out;
}

CrownSwordAndShieldBuff::CrownSwordAndShieldBuff(RunePawn* o)
    : Buff(o, "crown_sword_and_shield", "CG_Icon_CrownSwordAndShield.png") {}
PawnStats& CrownSwordAndShieldBuff::ApplyTo(PawnStats& out, const RunePawn& pawn) const {
    PawnStats base;
    pawn.GetBaseStats(base);
    out = pawn.stats;
    out.team = pawn.stats.team;
    out.attack.value += Bonus(base.attack.Get(0), 0.1f);
    out.defense.value += Bonus(base.defense.Get(0), 0.1f);
    return out;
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

void ApplyHaste(RunePawn& pawn) { pawn.stats.movementRange.value += 1; }

void ApplyDisdain(RunePawn& pawn) { pawn.stats.movementRange.value = std::max(1, pawn.stats.movementRange.Get(0) - 1); }

void ApplyWeaken(RunePawn& pawn) {
    PawnStats base;
    pawn.GetBaseStats(base);
    // With attack and base attack both 12, the loss is 2.4 cut to 2, leaving 10; a second use
    // takes 2 again, since the loss follows the base.
    int weakened = pawn.stats.attack.Get(0) - Bonus(base.attack.Get(0), 0.2f);
    pawn.stats.attack.value = weakened < 0 ? 1 : weakened;
}

// Undoes the three changes above; defense is left as it is.
void ApplyDispel(RunePawn& pawn) {
    PawnStats base;
    pawn.GetBaseStats(base);
    pawn.stats.attack = base.attack;
    pawn.stats.movementRange = base.movementRange;
}
