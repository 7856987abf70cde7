// Rules of a match that need no window: hands, rounds, the end of the match, facing an
// attacker, paying for actions, the turn timer and the fades of the banners.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "LevelData.h"

class RunePawn;
class UnitRoster;

// ---- Hands -------------------------------------------------------------------------
constexpr int kHandSize = 6;
// Six card keys; an empty key marks an empty slot.
using Hand = std::vector<std::string>;

// Six empty slots.
void ClearHand(Hand& hand);
// The refill on any hand and deck: hand and deck are sequences with size, operator[],
// begin, erase, push_back (the deck also empty and front); isEmpty tells an empty slot.
template <class HandT, class DeckT, class IsEmpty>
void RefillHandWith(HandT& hand, DeckT& deck, IsEmpty isEmpty) {
    for (size_t i = 0; i < size_t(kHandSize); ++i) {
        while (i < hand.size() && isEmpty(hand[i]) && !deck.empty()) {
            hand.erase(hand.begin() + std::ptrdiff_t(i));
            hand.push_back(deck.front());
            deck.erase(deck.begin());
        }
    }
}
// Each empty slot, in order from 0 to 5, is dropped and the deck's first card is appended
// at the end of the hand, until the slot holds a card or the deck is empty.
void RefillHand(Hand& hand, std::vector<std::string>& deck);
// A card of the hand goes back to the end of the deck; its slot stays empty until the
// next refill. False for an empty slot or one outside the hand.
bool SwapCardIntoDeck(Hand& hand, std::vector<std::string>& deck, int slot);
// The chosen card is carried out: its slot is emptied at once, before any refill can move
// the cards along, and cardPlayed is set; a choice already carried out (cardPlayed set)
// spends nothing more. True when a card was spent.
bool SpendChosenCard(Hand& hand, int chosenSlot, bool& cardPlayed);

// ---- Upgrades ------------------------------------------------------------------------
// "RuneKnight" for "RuneWarrior", "RuneSorcerer" for "RuneMage", "RuneNovaDragon" for
// "RuneDragon"; empty for every other class (upgraded units, generals, crystals...).
std::string UpgradedClassOf(const std::string& className);
// The event-log counter of an upgrade into a class ("Summon Knight"...).
std::string UpgradeCounterOf(const std::string& upgradedClass);
// The team's units an upgrade card may be played on, in creation order.
std::vector<RunePawn*> UpgradeCandidates(const std::vector<RunePawn*>& pawns, int team);

// ---- Rounds ------------------------------------------------------------------------
// True when no player character in the list has action points left.
bool RoundIsOver(const std::vector<RunePawn*>& pawns);
// A new round for every pawn: modifiers age, action points refill, initiative recovers.
void BeginNewRound(const std::vector<RunePawn*>& pawns);
// Every player character's current action points back to its base action points.
void RefillActionPoints(const std::vector<RunePawn*>& pawns);

// ---- The end of the match -----------------------------------------------------------
constexpr int kMatchGoesOn = -1;
constexpr int kDraw = 0;
// A side has lost when its general is among the pawns that just fell or it has no living
// crystal left. kMatchGoesOn when neither lost, kDraw when both did, else the winner.
int MatchWinner(const std::vector<RunePawn*>& fallen, const int crystalCounts[2]);
// The same from whether each team's general is among the fallen.
int MatchWinnerOf(const bool generalFell[2], const int crystalCounts[2]);
// Who falls after an attack or an ability: every pawn with no health left, the struck
// ones first in their order, then the rest of the board in its order (a guardian that took
// its share of a blow), each once. Null entries are skipped.
std::vector<RunePawn*> FallenPawns(const std::vector<RunePawn*>& struck, const std::vector<RunePawn*>& onBoard);

// ---- Facing --------------------------------------------------------------------------
// The facing of the step from one cell to the next (row change first, a column change
// overrides); -1 when the cells are the same.
int FacingOfStep(TileCoord from, TileCoord to);
// The facing (0 to 3) a target takes towards its attacker; -1 for equal tiles.
int FacingTowards(TileCoord attacker, TileCoord target);
// Turns target to face attacker; crystals, ice blocks and a missing attacker do not turn.
// turn sets the facing and the orientation.
void FaceAttacker(RunePawn* target, const RunePawn* attacker, const UnitRoster& roster,
                  const std::function<void(RunePawn&, int)>& turn);

// ---- Costs ---------------------------------------------------------------------------
// Initiative value down by init, current action points down by ap.
void PayCost(RunePawn& pawn, int ap, int init);
// The same on the two values.
void PayCostOn(int& initiativeValue, int& actionPointsValue, int ap, int init);
// The damage the target selection previews: ceil(attack x 0.01 x (100 - defense)).
int PreviewDamage(int attack, int defense);

// ---- Clock ---------------------------------------------------------------------------
// [game] randomSeed of the game settings; 0 or missing gives the current time in seconds.
uint32_t MatchRandomSeed(const std::string& gameIniPath);

// ---- The turn timer ------------------------------------------------------------------
// Counts a turn's 60 seconds down on a high-resolution counter (not the frame time).
class TurnTimer {
public:
    static constexpr float kTurnSeconds = 60.0f;

    // counter() gives ticks, frequency ticks per second.
    TurnTimer(std::function<int64_t()> counter, int64_t frequency);

    // 60 s left, the counter sampled, running.
    void Start();
    // Stopped; the time left is kept.
    void Stop();
    // Running again from the time left, the counter sampled afresh; a running timer runs on.
    void Resume();
    // Subtracts the ticks since the last update; true once when the time runs out (the
    // time left becomes 0 and the timer stops).
    bool Update();

    float remaining = kTurnSeconds;
    bool running = false;

private:
    std::function<int64_t()> counter;
    int64_t frequency;
    int64_t last = 0;
};

// ---- Banner fades ---------------------------------------------------------------------
// Alpha of a banner t seconds after it appeared: up in fadeIn, held, down in the last
// fadeOut seconds before length.
float BannerAlpha(float t, float fadeIn, float length, float fadeOut);
