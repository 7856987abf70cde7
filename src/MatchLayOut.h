// Laying a live match out from a MatchModel: the other direction of SnapshotMatch. The board's
// pawns (keys, cells, facing, stats, guards, ice blocks), the crown auras, the round's turn
// order, both hands and decks and the crystal counts become what the model holds, without
// animation, so that SnapshotMatch of the result gives the model back. The level-wide part
// (the current pawn, the phase, the views) is LayOutLevel in LiveMatchModel.h.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "MatchModel.h"
#include "MatchRules.h"

class BuffList;
class RunePawn;
class StackManager;
class UnitRoster;

// The writable side of LiveMatch: what a lay-out replaces. Every pointer is required.
struct LiveMatchParts {
    UnitRoster* board = nullptr;
    BuffList* buffs = nullptr;
    StackManager* stack = nullptr;
    Hand* hands[2] = {nullptr, nullptr};
    std::vector<std::string>* decks[2] = {nullptr, nullptr};
    // Turns a placed pawn to a facing (0 to 3) the way the drawing shows it; null sets only
    // the pawn's facing number.
    std::function<void(RunePawn&, int)> face;
};

// Replaces the board, auras, turn order, hands and decks with the model's and returns the
// live pawn of the model's current pawn in current (null when there is none). The crystal
// bars keep counting the crystals the board started with. False, with a log line, when the
// model cannot be laid out (no tables, a board of another size, timed modifiers, which no
// live match makes, a pawn that does not get the model's key); the parts are then left
// holding the model's pawns as far as they were placed.
bool LayOutMatchParts(const MatchModel& model, const LiveMatchParts& live, RunePawn*& current);
