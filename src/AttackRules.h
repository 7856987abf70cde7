// The match's damage rule and the targeting rules of the attack actions.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "LevelData.h"

class RunePawn;
class UnitRoster;
class BuffList;

// Told the new fill of a team's general and crystal health bars.
class HealthBarListener {
public:
    virtual ~HealthBarListener() = default;
    virtual void SetGeneralHealth(int team, float fraction) = 0;
    virtual void SetCrystalHealth(int team, float fraction) = 0;
};

// Damage of an attack of the given strength against a defense in percent.
int AttackDamage(int attack, int defense);

// An attack of the given strength against each target in turn: defense after buffs,
// half the damage of a guarded unit goes to its team's guardian knights, health never
// drops below 0, the health bars of the first target's team follow. An empty list does
// nothing. buffs and bars may be null.
void ResolveAttack(int attack, const std::vector<RunePawn*>& targets, const UnitRoster& roster,
                   const BuffList* buffs, HealthBarListener* bars);

// The fill of a team's general bar: the general's health over its maximum; none without
// a general.
std::optional<float> GeneralBarFraction(const UnitRoster& roster, int team);
// The fill of a team's crystal bar: the health of its standing crystals over the maximum
// health of every crystal placed for it, so the bar never rises when one is destroyed;
// none when the team never had a crystal.
std::optional<float> CrystalBarFraction(const UnitRoster& roster, int team);
// Tells the listener the general and crystal bars of both teams (match start, heals,
// pawns leaving the board). bars may be null.
void RefreshHealthBars(const UnitRoster& roster, HealthBarListener* bars);

// Adds to the pawn's health, never above its maximum health.
void HealPawn(RunePawn& pawn, int amount);

// The attack state that follows the target choice of an attack action.
enum class AttackFollowUp { UnitAttacking, WarriorAttack, DragonAttack };

// Minimum distance of an attack action ("attack", "warrior_attack", "dragon_attack").
int AttackMinimumDistance(const std::string& actionTag, const RunePawn& attacker);
AttackFollowUp AttackFollowUpFor(const std::string& actionTag, const RunePawn& attacker);
// The tiles an attack may be aimed at: within reach and at least minDistance away,
// inside the board, empty or holding a pawn of another team.
std::vector<TileCoord> AttackTargetTiles(const RunePawn& attacker, const UnitRoster& roster, int minDistance);
