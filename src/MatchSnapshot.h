// Reading a live match into a MatchModel: the rules tables of a match from its rules data,
// and the model of the board, the auras, the turn order and the hands as they stand.
#pragma once
#include <string>
#include <vector>

#include "MatchModel.h"
#include "MatchRules.h"

class BuffList;
class PawnStat;
class RunePawn;
class StackManager;
class UnitRoster;
struct GameData;
struct LevelData;
struct PawnStats;

// The stat of a live pawn behind each stat number of a model.
PawnStat& LiveStat(PawnStats& stats, StatId stat);
const PawnStat& LiveStat(const PawnStats& stats, StatId stat);

// The class stats (the unit definitions as loaded), command lists and costs (the action and
// card files), the class-name indices and the level's spawn tiles. False, with a log line,
// when the level's board is larger than a model holds.
bool BuildMatchTables(const GameData& data, const LevelData& level, MatchTables& out);

// Where a live match keeps its rules state. Pointers a match does not have stay null (no
// auras, no turn order yet).
struct LiveMatch {
    const UnitRoster* board = nullptr;
    const BuffList* buffs = nullptr;
    const StackManager* stack = nullptr;
    const Hand* hands[2] = {nullptr, nullptr};
    const std::vector<std::string>* decks[2] = {nullptr, nullptr};
    const RunePawn* currentPawn = nullptr;
    MatchPhase phase = MatchPhase::Turns;
    int deployingTeam = 1;
    bool deployed[2] = {false, false};
    int startingTeam = 1;
    int winner = -1;  // once the match is over: 0 draw, 1, 2
};

// The model of the match as it stands; tables must outlive it. False, with a log line, when
// the match does not fit a model (too many pawns or modifiers, a board too large, a pawn of
// an unknown class); out is then left empty.
bool SnapshotMatch(const LiveMatch& live, const MatchTables& tables, MatchModel& out);
