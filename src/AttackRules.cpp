/*
 * Turns an attack's strength into lost health and answers which tiles an attack may reach.
 * ResolveAttack is the centre: for each target it takes the defense, gets the damage from
 * AttackDamage, diverts it to guardian knights where there are some, and then reports the changed
 * bars to the listener. Teams are numbered 1 and 2, while the roster's per-team lists are indexed
 * from 0, hence the team checks before each access.
 */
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

namespace {

// Collects the team's knights with an active guard at Manhattan distance 2 or less from the pawn.
// Distance is measured on roster tiles, not world positions.
std::vector<RunePawn*> GuardiansOf(const RunePawn& p, int team, const UnitRoster& roster) {
    std::vector<RunePawn*> guardians;
    if (team != 1 && team != 2) return guardians;
    TileCoord at = roster.TileOf(p);
    for (RunePawn* k : roster.knights[team - 1]) {
        RuneKnight* knight = Bedrock::Cast<RuneKnight>(k);
        if (knight && knight->guardianActive && ManhattanDistance(roster.TileOf(*knight), at) <= 2)
            guardians.push_back(knight);
    }
    return guardians;
}

void UpdateHealthBars(int team, bool generalHit, bool crystalHit, const UnitRoster& roster, HealthBarListener* bars) {
    if (bars == nullptr || (team != 1 && team != 2)) return;
    if (generalHit)
        if (std::optional<float> f = GeneralBarFraction(roster, team)) bars->SetGeneralHealth(team, *f);
    if (crystalHit)
        if (std::optional<float> f = CrystalBarFraction(roster, team)) bars->SetCrystalHealth(team, *f);
}

}  // namespace

void ResolveAttack(int attack, const std::vector<RunePawn*>& targets, const UnitRoster& roster,
                   const BuffList* buffs, HealthBarListener* bars) {
    // The first target's team stands for the whole list, both for finding guardians and for the
    // bars, so callers should pass targets of one team with a non-null first entry.
    if (targets.empty() || targets.front() == nullptr) return;
    const int team = targets.front()->Team();
    bool generalHit = false, crystalHit = false;
    for (RunePawn* p : targets) {
        if (p == nullptr) continue;
        int defense = buffs ? buffs->EffectiveStats(*p).defense.Get(0) : p->stats.defense.Get(0);
        int damage = AttackDamage(attack, defense);
        // Knights are never guarded themselves. This also ends the recursion below, since the
        // guardians it attacks are all knights and skip this branch.
        if (!Bedrock::Cast<RuneKnight>(p) && !Bedrock::Cast<RuneNonPlayerCharacter>(p)) {
            std::vector<RunePawn*> guardians = GuardiansOf(*p, team, roster);
            if (!guardians.empty()) {
                int half = damage / 2;
                // The share is rounded up per knight: damage 45 gives half 22, so two guardians
                // get 11 each and three get 8 each. It is passed on as attack strength, so each
                // guardian's own defense reduces it again.
                int share = int(std::ceil(float(half) / float(guardians.size())));
                ResolveAttack(share, guardians, roster, buffs, bars);
                damage = 0;
            }
        }
        // The subtraction may go below zero for a moment; the next line clamps it, so a pawn with
        // 10 health hit for 25 ends at 0.
        p->stats.health.value -= damage;
        p->stats.health.value = std::max(0, p->stats.health.Get(0));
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
    pawn.stats.health.value += amount;
    if (pawn.stats.health.value > pawn.stats.maxHealth) pawn.stats.health.value = pawn.stats.maxHealth;
}

int AttackMinimumDistance(const std::string& actionTag, const RunePawn& attacker) {
    // The cast takes a non-const pointer, hence the const_cast; the attacker is only inspected.
    if (actionTag == "attack" && Bedrock::Cast<RuneNovaDragon>(const_cast<RunePawn*>(&attacker))) return 2;
    return 1;
}

// The action tag decides first and the attacker's class only when the tag names neither special
// attack.
AttackFollowUp AttackFollowUpFor(const std::string& actionTag, const RunePawn& attacker) {
    RunePawn* p = const_cast<RunePawn*>(&attacker);
    if (actionTag == "warrior_attack") return AttackFollowUp::WarriorAttack;
    if (actionTag == "dragon_attack") return AttackFollowUp::DragonAttack;
    if (Bedrock::Cast<RuneWarrior>(p)) return AttackFollowUp::WarriorAttack;
    if (Bedrock::Cast<RuneDragon>(p) || Bedrock::Cast<RuneNovaDragon>(p)) return AttackFollowUp::DragonAttack;
    return AttackFollowUp::UnitAttacking;
}

std::vector<TileCoord> AttackTargetTiles(const RunePawn& attacker, const UnitRoster& roster, int minDistance) {
    std::vector<TileCoord> tiles;
    TileCoord at = roster.TileOf(attacker);
    int reach = attacker.stats.attackRange.Get(0);
    // Units without a physical range aim with their magic range. Both are the pawn's own stats,
    // without buffs.
    if (reach == 0) reach = attacker.stats.magicRange.Get(0);
    for (int y = 0; y < int(roster.height); ++y) {
        for (int x = 0; x < int(roster.width); ++x) {
            TileCoord t{x, y};
            int d = ManhattanDistance(t, at);
            // With minDistance 2 and reach 3, only tiles at distance 2 or 3 remain. The attacker's
            // own tile is excluded even if minDistance is 0.
            if (t == at || d < minDistance || d > reach) continue;
            RunePawn* p = roster.PawnAt(t);
            if (p == nullptr || p->Team() != attacker.Team()) tiles.push_back(t);
        }
    }
    return tiles;
}
