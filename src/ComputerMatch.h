// Matches on the model alone: the shipped rules read once, the starting position of a seeded
// match, and a match between two computer players played out to its end with Apply. The
// strength tests, the balance figures and the thinking-time benchmark are built on it.
#pragma once
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ComputerPlayer.h"
#include "GameData.h"
#include "LevelData.h"
#include "MatchModel.h"

// The rules data of the resource folder that a match reads: the unit definitions, the level,
// the actions, cards and decks, and the rules tables built from them.
struct ComputerMatchRules {
    GameData data;
    LevelData level;
    MatchTables tables;
};

// Reads the rules from the resource folder (the unit classes must be registered with the
// factory). False, with a log line, when a file cannot be used.
bool LoadComputerMatchRules(ComputerMatchRules& rules);

// A change made to each deck once it has been shuffled, before the opening hands are dealt:
// a balance experiment's (a card taken out, a class's summons another's). The generator is
// the seed's, left where the shuffles left it.
using DeckChange = std::function<void(std::vector<std::string>& deck, std::mt19937& random)>;

// The model as deployment begins: the level's generals and crystals, both decks shuffled by
// the seed (as the match shuffles them) and changed by `change` when there is one, the opening
// hands dealt. Uses the object manager to place the starting pawns, so it runs on one thread
// at a time. False, with a log line, when the board does not fit a model.
bool StartingModel(const ComputerMatchRules& rules, uint32_t seed, MatchModel& out, const DeckChange& change = {});

// The team the seeded coin toss of a match lets start.
int SeededStartingTeam(uint32_t seed);

// How a match between two computer players went.
struct ComputerMatchResult {
    int winner = -1;          // 1, 2, 0 for a draw, -1 when the round cap ended it
    int firstTeam = 0;        // the team of the pawn that had the first turn
    int rounds = 0;           // rounds begun
    int actions = 0;          // actions carried out
    bool byGeneral = false;   // the loser's General fell
    bool byCrystals = false;  // the loser's last Crystal fell
    bool illegalChoice = false;  // a player chose an action IsLegal refused
    std::string illegal;      // then what it was and why
    uint64_t digest = 0;      // the board digest at the end
    uint64_t actionTrail = 0; // a hash of every action taken, in order
};

struct ComputerMatchSettings {
    uint32_t seed = 1;
    ComputerBudget players[2];  // team 1, team 2
    int roundCap = 60;
    int actionCap = 20000;      // a stop for a match that would never end
};

// Called before each action with the position, the choice and the time it took, in
// microseconds; may be empty.
using ChoiceWatcher = std::function<void(const MatchModel&, const ComputerChoice&, double microseconds)>;

// Plays the match from a starting model: the computer of the acting side chooses, the choice
// is checked with IsLegal and applied, the seeded coin toss starts the turns.
ComputerMatchResult PlayComputerMatch(const MatchModel& start, const ComputerMatchSettings& settings,
                                      const ChoiceWatcher& watcher = {});
