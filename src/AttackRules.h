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
// What each of the guardians of a guarded unit takes: half the damage shared among them,
// rounded up.
int GuardShare(int damage, int guardianCount);
// A knight on guard protects the units of its team within this distance.
constexpr int kGuardDistance = 2;

// The damage rule on any board, for the live board and the match model alike. Board gives,
// for its pawn handle P:
//   bool Valid(P); int Team(P); int DefenseAfterBuffs(P);
//   bool Guardable(P): neither a knight nor a crystal or ice block;
//   void GuardiansOf(P, int team, List&): the team's knights on guard within kGuardDistance,
//       in the order of the team's knight list (List has data(), size(), clear(), push_back);
//   void LoseHealth(P, int damage): health value down by damage, then never below 0;
// and the type List.
template <class Board, class P>
void ResolveAttackWith(Board& board, int attack, const P* targets, size_t count) {
    if (count == 0 || !board.Valid(targets[0])) return;
    const int team = board.Team(targets[0]);
    for (size_t i = 0; i < count; ++i) {
        const P p = targets[i];
        if (!board.Valid(p)) continue;
        int damage = AttackDamage(attack, board.DefenseAfterBuffs(p));
        if (board.Guardable(p)) {
            typename Board::List guardians;
            board.GuardiansOf(p, team, guardians);
            if (guardians.size() != 0) {
                ResolveAttackWith(board, GuardShare(damage, int(guardians.size())), guardians.data(), guardians.size());
                damage = 0;
            }
        }
        board.LoseHealth(p, damage);
    }
}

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
// The health value after a heal of amount, never above maxHealth.
inline int HealedHealth(int health, int amount, int maxHealth) {
    health += amount;
    return health > maxHealth ? maxHealth : health;
}

// The attack state that follows the target choice of an attack action.
enum class AttackFollowUp { UnitAttacking, WarriorAttack, DragonAttack };

// Minimum distance of an attack action ("attack", "warrior_attack", "dragon_attack").
int AttackMinimumDistance(const std::string& actionTag, const RunePawn& attacker);
// The same by class name: 2 for a nova dragon's "attack", 1 otherwise.
int AttackMinimumDistanceOf(const std::string& actionTag, const std::string& className);
// An attack reaches as far as the attack range, or the magic range for units without one.
inline int AttackReach(int attackRange, int magicRange) { return attackRange != 0 ? attackRange : magicRange; }
// The attack tiles from `at` on a width x height board: every tile other than `at` whose
// distance lies between minDistance and reach, empty or held by another team, row by row.
// occupantTeam(tile) gives the team standing there, 0 for an empty tile; emit(tile) takes
// each tile.
template <class OccupantTeam, class Emit>
void ForEachAttackTile(TileCoord at, int reach, int minDistance, uint32_t width, uint32_t height, int team,
                       OccupantTeam occupantTeam, Emit emit) {
    for (int y = 0; y < int(height); ++y)
        for (int x = 0; x < int(width); ++x) {
            TileCoord t{x, y};
            int d = ManhattanDistance(t, at);
            if (t == at || d < minDistance || d > reach) continue;
            int there = occupantTeam(t);
            if (there == 0 || there != team) emit(t);
        }
}
AttackFollowUp AttackFollowUpFor(const std::string& actionTag, const RunePawn& attacker);
// The same by class name.
AttackFollowUp AttackFollowUpOf(const std::string& actionTag, const std::string& className);
// The tiles an attack may be aimed at: within reach and at least minDistance away,
// inside the board, empty or holding a pawn of another team.
std::vector<TileCoord> AttackTargetTiles(const RunePawn& attacker, const UnitRoster& roster, int minDistance);
