#include "Buffs.h"

#include <algorithm>
#include <cstdlib>

#include "RunePawn.h"
#include "UnitRoster.h"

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

void BuffList::RefreshBuffs() {
    for (int team = 1; team <= 2; ++team) {
        if (roster == nullptr || roster->General(team) != nullptr) continue;
        auto first = std::find_if(buffs.begin(), buffs.end(), [&](Buff* b) { return b->ownerTeam == team; });
        if (first != buffs.end()) {
            delete *first;
            buffs.erase(first);
        }
    }
    for (Buff* b : buffs) b->UpdateAffected();
    if (rebuildIcons) rebuildIcons();
}

PawnStats BuffList::EffectiveStats(const RunePawn& pawn) const {
    PawnStats result(pawn.stats);
    for (const Buff* b : buffs)
        for (const RunePawn* p : b->affected)
            if (p == &pawn) b->ApplyTo(result, pawn);
    return result;
}
