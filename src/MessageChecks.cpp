/*
 * Tests the values of a peer's message against the local board before they are used. Each check
 * returns true or ends in Fail, which records the reason and returns false, so checks can be
 * chained and the warning can name what went wrong. The checks change nothing on the board.
 */
#include "MessageChecks.h"

#include <cinttypes>

#include "CreatableClasses.h"
#include "Engine/Log.h"
#include "RunePawn.h"
#include "UnitRoster.h"

RunePawn* PawnWithKey(const UnitRoster& board, uint32_t key) {
    // Tested first, so a pawn whose own key is still 0 is never found by it.
    if (key == 0) return nullptr;
    for (RunePawn* pawn : board.pawns)
        if (pawn && pawn->pawnID.key == key) return pawn;
    return nullptr;
}

void WarnIgnoredMessage(const char* what, const std::string& problem) {
    Log(LOG_WARNING, "Warning: ignored %s: %s.\r\n", what, problem.c_str());
}

bool PeerFieldCheck::Fail(const std::string& text) {
    // Keeps the first reason only; later failures do not overwrite it.
    if (problem.empty()) problem = text;
    return false;
}

bool PeerFieldCheck::Key(uint32_t key) {
    if (PawnWithKey(board, key) != nullptr) return true;
    return Fail("no pawn has the key " + std::to_string(key));
}

bool PeerFieldCheck::Tile(int64_t column, int64_t row) {
    if (column >= 0 && row >= 0 && column < int64_t(board.width) && row < int64_t(board.height)) return true;
    return Fail("the tile " + std::to_string(column) + ", " + std::to_string(row) + " is off the board");
}

bool PeerFieldCheck::TileFor(uint32_t key, int64_t column, int64_t row) {
    // The range is tested on the 64-bit values before they are narrowed for PawnAt; otherwise
    // column 4294967296 would turn into 0 and pass.
    if (!Tile(column, row)) return false;
    RunePawn* there = board.PawnAt(int(column), int(row));
    if (there == nullptr || there->pawnID.key == key) return true;
    return Fail("the tile " + std::to_string(column) + ", " + std::to_string(row) + " is taken");
}

bool PeerFieldCheck::FreeTile(int64_t column, int64_t row) {
    if (!Tile(column, row)) return false;
    if (board.PawnAt(int(column), int(row)) == nullptr) return true;
    return Fail("the tile " + std::to_string(column) + ", " + std::to_string(row) + " is taken");
}

bool PeerFieldCheck::Team(int32_t team) {
    if (team == 1 || team == 2) return true;
    return Fail("there is no team " + std::to_string(team));
}

bool PeerFieldCheck::BuffType(int32_t buffType) {
    if (buffType >= 0 && buffType <= 2) return true;
    return Fail("there is no buff type " + std::to_string(buffType));
}

bool PeerFieldCheck::Flag(uint8_t flag) {
    if (flag <= 1) return true;
    return Fail("the flag " + std::to_string(flag) + " is neither 0 nor 1");
}

bool PeerFieldCheck::SummonClass(uint16_t classIndex) {
    // Other creatable classes have an index as well, but only these four are accepted.
    for (const char* name : {"RuneWarrior", "RuneMage", "RuneDragon", "RuneIceBlock"})
        if (CreatableClassIndex(name) == int(classIndex)) return true;
    return Fail("no summon raises the class index " + std::to_string(classIndex));
}

bool PeerFieldCheck::Health(uint32_t key, int32_t health) {
    RunePawn* pawn = PawnWithKey(board, key);
    // Key fails here too and is called to record the missing pawn as the problem.
    if (pawn == nullptr) return Key(key);
    // A maximum of 0 or less sets no upper limit. With a maximum of 20, health 0 and 20 pass and
    // 21 fails.
    if (health >= 0 && (pawn->stats.maxHealth <= 0 || health <= pawn->stats.maxHealth)) return true;
    return Fail("the health " + std::to_string(health) + " is out of range");
}
