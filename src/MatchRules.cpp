#include "MatchRules.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "AttackRules.h"
#include "Engine/Config.h"
#include "RuneCrystal.h"
#include "RuneGeneral.h"
#include "RuneIceBlock.h"
#include "RunePawn.h"
#include "UnitRoster.h"

void ClearHand(Hand& hand) { hand.assign(kHandSize, std::string()); }

void RefillHand(Hand& hand, std::vector<std::string>& deck) {
    RefillHandWith(hand, deck, [](const std::string& card) { return card.empty(); });
}

bool SwapCardIntoDeck(Hand& hand, std::vector<std::string>& deck, int slot) {
    if (slot < 0 || size_t(slot) >= hand.size() || hand[size_t(slot)].empty()) return false;
    deck.push_back(hand[size_t(slot)]);
    hand[size_t(slot)].clear();
    return true;
}

bool SpendChosenCard(Hand& hand, int chosenSlot, bool& cardPlayed) {
    const bool spends = !cardPlayed && chosenSlot >= 0 && size_t(chosenSlot) < hand.size() &&
                        !hand[size_t(chosenSlot)].empty();
    if (spends) hand[size_t(chosenSlot)].clear();
    // Set even when the slot was empty or outside the hand, so a later call in the same turn of
    // events cannot spend a card either.
    cardPlayed = true;
    return spends;
}

std::string UpgradedClassOf(const std::string& className) {
    if (className == "RuneWarrior") return "RuneKnight";
    if (className == "RuneMage") return "RuneSorcerer";
    if (className == "RuneDragon") return "RuneNovaDragon";
    return std::string();
}

std::string UpgradeCounterOf(const std::string& upgradedClass) {
    // Only a "Rune" at the very start counts. The rest is taken as it stands, so "RuneNovaDragon"
    // gives "Summon NovaDragon".
    if (upgradedClass.rfind("Rune", 0) != 0) return std::string();
    return "Summon " + upgradedClass.substr(4);
}

std::vector<RunePawn*> UpgradeCandidates(const std::vector<RunePawn*>& pawns, int team) {
    std::vector<RunePawn*> list;
    for (RunePawn* p : pawns)
        if (p != nullptr && p->Team() == team && !UpgradedClassOf(p->ClassName()).empty()) list.push_back(p);
    return list;
}

bool RoundIsOver(const std::vector<RunePawn*>& pawns) {
    // Pawns that are not player characters never hold a round open, and a list without any player
    // character counts as finished.
    for (RunePawn* p : pawns)
        if (Bedrock::Cast<RunePlayerCharacter>(p) && p->stats.HasActionPointsLeft()) return false;
    return true;
}

void BeginNewRound(const std::vector<RunePawn*>& pawns) {
    for (RunePawn* p : pawns)
        if (p != nullptr) p->stats.BeginNewRound();
}

void RefillActionPoints(const std::vector<RunePawn*>& pawns) {
    for (RunePawn* p : pawns)
        if (Bedrock::Cast<RunePlayerCharacter>(p)) p->stats.actionPoints = p->stats.maxActionPoints;
}

int MatchWinner(const std::vector<RunePawn*>& fallen, const int crystalCounts[2]) {
    bool generalFell[2] = {false, false};
    for (int team = 1; team <= 2; ++team)
        generalFell[team - 1] = std::any_of(fallen.begin(), fallen.end(), [team](RunePawn* p) {
            return Bedrock::Cast<RuneGeneral>(p) != nullptr && p->Team() == team;
        });
    return MatchWinnerOf(generalFell, crystalCounts);
}

int MatchWinnerOf(const bool generalFell[2], const int crystalCounts[2]) {
    const bool redLost = crystalCounts[0] <= 0 || generalFell[0];
    const bool blueLost = crystalCounts[1] <= 0 || generalFell[1];
    if (redLost && blueLost) return kDraw;
    if (redLost) return 2;
    if (blueLost) return 1;
    return kMatchGoesOn;
}

std::vector<RunePawn*> FallenPawns(const std::vector<RunePawn*>& struck, const std::vector<RunePawn*>& onBoard) {
    std::vector<RunePawn*> fallen;
    auto take = [&fallen](RunePawn* p) {
        if (p && p->stats.health.Get(0) <= 0 && std::find(fallen.begin(), fallen.end(), p) == fallen.end())
            fallen.push_back(p);
    };
    for (RunePawn* p : struck) take(p);
    for (RunePawn* p : onBoard) take(p);
    return fallen;
}

int FacingOfStep(TileCoord from, TileCoord to) {
    int facing = -1;
    if (to.y < from.y) facing = 0;
    if (to.y > from.y) facing = 1;
    if (to.x < from.x) facing = 2;
    if (to.x > from.x) facing = 3;
    return facing;
}

int FacingTowards(TileCoord attacker, TileCoord target) {
    int dColumn = attacker.x - target.x;
    int dRow = attacker.y - target.y;
    // The longer distance decides, and a diagonal tie goes to the rows. An attacker at (5, 3) and
    // a target at (2, 2) differ by 3 columns and 1 row, which gives 3; an attacker at (3, 3) gives
    // 1.
    if (std::abs(dRow) < std::abs(dColumn)) return dColumn < 0 ? 2 : 3;
    if (dRow < 0) return 0;
    if (dRow > 0) return 1;
    return -1;
}

void FaceAttacker(RunePawn* target, const RunePawn* attacker, const UnitRoster& roster,
                  const std::function<void(RunePawn&, int)>& turn) {
    if (target == nullptr || attacker == nullptr) return;
    if (Bedrock::Cast<RuneCrystal>(target) || Bedrock::Cast<RuneIceBlock>(target)) return;
    int facing = FacingTowards(roster.TileOf(*attacker), roster.TileOf(*target));
    // On equal tiles the facing is -1 and the target keeps the one it has.
    if (facing >= 0 && turn) turn(*target, facing);
}

void PayCostOn(int& initiativeValue, int& actionPointsValue, int ap, int init) {
    initiativeValue = SaturatingSubtract(initiativeValue, init);
    actionPointsValue = SaturatingSubtract(actionPointsValue, ap);
}

void PayCost(RunePawn& pawn, int ap, int init) {
    PayCostOn(pawn.stats.initiative.value, pawn.stats.actionPoints.value, ap, init);
}

// The same arithmetic as the damage rule: in plain double precision 7 against 0 would
// preview 8.
int PreviewDamage(int attack, int defense) { return AttackDamage(attack, defense); }

uint32_t MatchRandomSeed(const std::string& gameIniPath) {
    int seed = ReadInt(gameIniPath, "game", "randomSeed", 0);
    // A fixed setting gives the same seed at every start. Negative settings count too: -1 becomes
    // 4294967295.
    if (seed != 0) return uint32_t(seed);
    return uint32_t(std::time(nullptr));
}

// A frequency of zero or less is replaced by 1, because Update divides by it.
TurnTimer::TurnTimer(std::function<int64_t()> c, int64_t f) : counter(std::move(c)), frequency(f > 0 ? f : 1) {}

void TurnTimer::Start() {
    remaining = kTurnSeconds;
    // Without this, Resume would return early on a timer that is already running and keep the old
    // counter sample, so the new turn would be charged for time before it began.
    running = false;
    Resume();
}

void TurnTimer::Stop() { running = false; }

void TurnTimer::Resume() {
    if (running) return;
    // Sampling afresh leaves the time spent stopped out of the count.
    last = counter ? counter() : 0;
    running = true;
}

bool TurnTimer::Update() {
    if (!running) return false;
    // Without a counter function no time passes, and the timer never runs out.
    int64_t now = counter ? counter() : last;
    // The ticks are subtracted as integers first, so large counter values lose no precision. At
    // 1000 ticks per second, going from 5000 to 5250 takes 0.25 s off.
    remaining -= float(double(now - last) / double(frequency));
    last = now;
    if (remaining >= 0) return false;
    remaining = 0;
    running = false;
    return true;
}

float BannerAlpha(float t, float fadeIn, float length, float fadeOut) {
    // With fadeIn 0.5, length 3 and fadeOut 1, t = 0.25 gives 0.5, t = 1 gives 1 and t = 2.5 gives
    // 0.5. A fade of 0 is never divided by, as its branch is not reached for t from 0 up.
    if (t < fadeIn) return t / fadeIn;
    if (t < length - fadeOut) return 1.0f;
    if (t < length) return (length - t) / fadeOut;
    return 0.0f;
}
