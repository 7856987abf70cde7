#include "AttackRules.h"

#include <algorithm>
#include <cmath>

#include "Buffs.h"
#include "RuneCrystal.h"
#include "RuneDragon.h"
#include "RuneGeneral.h"
#include "RuneKnight.h"
#include "RuneNovaDragon.h"
#include "RuneWarrior.h"
#include "UnitRoster.h"

// Some fraction of a point always counts as a whole one: attack 1 against defense 99 still deals
// 1. Defense 100 brings the damage to 0.
int AttackDamage(int attack, int defense) {
    // Extended precision with 0.01 at single precision, then rounded to single precision:
    // 10 against 50 is exactly 5 this way, 10 against 33 is 7.
    long double f = (long double)(100 - defense) * ((long double)attack * (long double)0.01f);
    // Narrowing to float must come before ceil. The product for 10 against 50 lies just under 5
    // and narrows to 5, but a product just above a whole number would otherwise cost an extra
    // point.
    return int(std::ceil(float(f)));
}

int GuardShare(int damage, int guardianCount) {
    int half = damage / 2;
    return int(std::ceil(float(half) / float(guardianCount)));
}

namespace {

void UpdateHealthBars(int team, bool generalHit, bool crystalHit, const UnitRoster& roster, HealthBarListener* bars) {
    if (bars == nullptr || (team != 1 && team != 2)) return;
    if (generalHit)
        if (std::optional<float> f = GeneralBarFraction(roster, team)) bars->SetGeneralHealth(team, *f);
    if (crystalHit)
        if (std::optional<float> f = CrystalBarFraction(roster, team)) bars->SetCrystalHealth(team, *f);
}

// The live board for the damage rule.
struct LiveBoard {
    using List = std::vector<RunePawn*>;
    const UnitRoster& roster;
    const BuffList* buffs;

    bool Valid(RunePawn* p) const { return p != nullptr; }
    int Team(RunePawn* p) const { return p->Team(); }
    int DefenseAfterBuffs(RunePawn* p) const {
        return buffs ? buffs->EffectiveStats(*p).defense.Get(0) : p->stats.defense.Get(0);
    }
    bool Guardable(RunePawn* p) const {
        return !Bedrock::Cast<RuneKnight>(p) && !Bedrock::Cast<RuneNonPlayerCharacter>(p);
    }
    void GuardiansOf(RunePawn* p, int team, List& guardians) const {
        guardians.clear();
        if (team != 1 && team != 2) return;
        TileCoord at = roster.TileOf(*p);
        for (RunePawn* k : roster.knights[team - 1]) {
            RuneKnight* knight = Bedrock::Cast<RuneKnight>(k);
            if (knight && knight->guardianActive && ManhattanDistance(roster.TileOf(*knight), at) <= kGuardDistance)
                guardians.push_back(knight);
        }
    }
    void LoseHealth(RunePawn* p, int damage) const {
        p->stats.health.value -= damage;
        p->stats.health.value = std::max(0, p->stats.health.Get(0));
    }
};

}  // namespace

void ResolveAttack(int attack, const std::vector<RunePawn*>& targets, const UnitRoster& roster,
                   const BuffList* buffs, HealthBarListener* bars) {
    if (targets.empty() || targets.front() == nullptr) return;
    const int team = targets.front()->Team();
    LiveBoard board{roster, buffs};
    ResolveAttackWith(board, attack, targets.data(), targets.size());
    bool generalHit = false, crystalHit = false;
    for (RunePawn* p : targets) {
        generalHit = generalHit || Bedrock::Cast<RuneGeneral>(p) != nullptr;
        crystalHit = crystalHit || Bedrock::Cast<RuneCrystal>(p) != nullptr;
    }
    UpdateHealthBars(team, generalHit, crystalHit, roster, bars);
}

std::optional<float> GeneralBarFraction(const UnitRoster& roster, int team) {
    RunePawn* general = roster.General(team);
    if (general == nullptr || general->stats.maxHealth == 0) return std::nullopt;
    return float(general->stats.health.Get(0)) / float(general->stats.maxHealth);
}

// Destroyed crystals drop out of the sum but stay in the total. With two crystals of 100 placed,
// one gone and the other at 50, the bar shows 50 / 200 = 0.25.
std::optional<float> CrystalBarFraction(const UnitRoster& roster, int team) {
    if (team != 1 && team != 2) return std::nullopt;
    const int total = roster.CrystalMaxHealthTotal(team);
    if (total == 0) return std::nullopt;
    int left = 0;
    for (RunePawn* c : roster.crystals[team - 1])
        if (c->active) left += c->stats.health.Get(0);
    return float(left) / float(total);
}

// A bar without a fraction is not reported, so the listener is not told 0 for a team lacking a
// general or crystals.
void RefreshHealthBars(const UnitRoster& roster, HealthBarListener* bars) {
    if (bars == nullptr) return;
    for (int team = 1; team <= 2; ++team) {
        if (std::optional<float> f = GeneralBarFraction(roster, team)) bars->SetGeneralHealth(team, *f);
        if (std::optional<float> f = CrystalBarFraction(roster, team)) bars->SetCrystalHealth(team, *f);
    }
}

void HealPawn(RunePawn& pawn, int amount) {
    pawn.stats.health.value = HealedHealth(pawn.stats.health.value, amount, pawn.stats.maxHealth);
}

int AttackMinimumDistanceOf(const std::string& actionTag, const std::string& className) {
    return actionTag == "attack" && className == "RuneNovaDragon" ? 2 : 1;
}

int AttackMinimumDistance(const std::string& actionTag, const RunePawn& attacker) {
    const bool nova = Bedrock::Cast<RuneNovaDragon>(const_cast<RunePawn*>(&attacker)) != nullptr;
    return AttackMinimumDistanceOf(actionTag, nova ? "RuneNovaDragon" : "");
}

AttackFollowUp AttackFollowUpOf(const std::string& actionTag, const std::string& className) {
    if (actionTag == "warrior_attack") return AttackFollowUp::WarriorAttack;
    if (actionTag == "dragon_attack") return AttackFollowUp::DragonAttack;
    if (className == "RuneWarrior") return AttackFollowUp::WarriorAttack;
    if (className == "RuneDragon" || className == "RuneNovaDragon") return AttackFollowUp::DragonAttack;
    return AttackFollowUp::UnitAttacking;
}

AttackFollowUp AttackFollowUpFor(const std::string& actionTag, const RunePawn& attacker) {
    RunePawn* p = const_cast<RunePawn*>(&attacker);
    const char* className = Bedrock::Cast<RuneWarrior>(p)       ? "RuneWarrior"
                            : Bedrock::Cast<RuneNovaDragon>(p) ? "RuneNovaDragon"
                            : Bedrock::Cast<RuneDragon>(p)     ? "RuneDragon"
                                                               : "";
    return AttackFollowUpOf(actionTag, className);
}

std::vector<TileCoord> AttackTargetTiles(const RunePawn& attacker, const UnitRoster& roster, int minDistance) {
    std::vector<TileCoord> tiles;
    const int reach = AttackReach(attacker.stats.attackRange.Get(0), attacker.stats.magicRange.Get(0));
    auto occupantTeam = [&roster](TileCoord t) {
        RunePawn* p = roster.PawnAt(t);
        return p ? p->Team() : 0;
    };
    ForEachAttackTile(roster.TileOf(attacker), reach, minDistance, roster.width, roster.height, attacker.Team(),
                      occupantTeam, [&tiles](TileCoord t) { tiles.push_back(t); });
    return tiles;
}
