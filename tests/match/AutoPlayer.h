#pragma once
// A simple automatic player for both sides of a local match. It plays through the match's
// own substates: it picks rows of the command list, card buttons and board tiles with the
// harness's mouse, exactly as a person would, and never touches the rules directly.
// Greedy with a seeded share of random choices; a round cap makes every match end.
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "MatchHarness.h"

namespace match_test {

struct MatchOutcome {
    int winner = -1;      // 1 or 2, 0 for a draw, -1 when the round cap ended the match
    int firstTeam = 0;    // the team of the pawn that had the first turn
    int rounds = 0;       // rounds begun, the first counting 1
    int decidedRound = 0; // the round in which the match ended (0 when it was capped)
    int frames = 0;
    bool frameCapped = false;  // the frame cap, not the match or the round cap, ended it
    // Per team: how often each action (by label) and card (by tag) was carried out.
    std::map<std::string, int> actionsUsed[2];
    std::map<std::string, int> cardsPlayed[2];
    // Per team: the cards it played in the first two rounds.
    std::map<std::string, int> earlyCards[2];
    // Per team: every unit class it had on the board at some point.
    std::set<std::string> classesFielded[2];
};

struct AutoPlayerSettings {
    uint32_t seed = 1;
    int roundCap = 40;
    // Chance of choosing a random legal option instead of the greedy one.
    double randomShare = 0.15;
    int frameCap = 400000;
    // Another data folder to play with (ending in "/"); empty for the shipped one.
    std::string resourceDirectory;
};

class AutoPlayer : public MatchTest {
public:
    void TestBody() override {}
    // Starts a fresh match (the harness's set-up), plays it out and tears it down.
    MatchOutcome PlayMatch(const AutoPlayerSettings& settings);

private:
    enum class Intent { Harm, Help, Place };
    struct Option {
        std::string label;
        double score = 0;
    };

    void PlayUntilOver();
    void Step();
    void Deploy();
    void TakeTurnAction();
    // Tries one action row / card; true when something was carried out.
    // Chooses a row of the command list when it is there and enabled now.
    bool Choose(const std::string& label);
    bool TryCommand(const std::string& label, const std::string& tag);
    bool TryCards(bool summonsOnly);
    bool TryMove();
    // The selection the last choice opened: picks tiles with the intent until the state
    // changes, or cancels. True when the selection was left by carrying something out.
    bool ResolveSelection(Intent intent, const std::string& tag);
    bool ResolveAbilityAim(Intent intent, const std::string& tag);
    // The least worth an aim must reach (a meteor that only scratches is kept for later).
    static double WorthToCast(const std::string& tag);
    bool ResolveTileList(Intent intent, const std::string& tag, std::vector<TileCoord> tiles);
    bool ResolveSpawn();
    void LeaveSelection();
    void WaitForTurnOrEnd();

    double TileValue(TileCoord tile, Intent intent, const std::string& tag) const;
    double PawnWorth(const RunePawn& pawn) const;
    bool Busy() const;
    bool Selecting() const;
    int Team() const;
    int ActionPoints() const;
    std::vector<RunePawn*> Enemies(int team) const;
    void NoteTurnStart();
    void NoteBoard();
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }

    AutoPlayerSettings settings;
    MatchOutcome outcome;
    std::mt19937 rng;
    RunePawn* turnPawn = nullptr;
    std::set<RunePawn*> playedThisRound;
    std::set<std::string> failedThisTurn;
    int actionsThisTurn = 0;
    // Copies of each card in a team's deck and hand at the start: a card the match left in
    // the hand after it was carried out on a turn's last point is not played again.
    std::map<std::string, int> copies[2];
};

// Every label of the command list rows that can be chosen now.
std::vector<std::string> EnabledCommands(PlayingLevel& level);

}  // namespace match_test
