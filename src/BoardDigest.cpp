#include "BoardDigest.h"

#include <algorithm>
#include <cinttypes>
#include <vector>

#include "Engine/Log.h"
#include "RunePawn.h"
#include "UnitRoster.h"

namespace {

constexpr size_t kPawnsPerLine = 6;

std::vector<const RunePawn*> PawnsByKey(const UnitRoster& board) {
    std::vector<const RunePawn*> pawns;
    for (const RunePawn* p : board.pawns)
        if (p) pawns.push_back(p);
    // Sorting removes any dependence on the order of the roster's list, which would otherwise
    // change the hash of equal boards.
    std::sort(pawns.begin(), pawns.end(),
              [](const RunePawn* a, const RunePawn* b) { return a->pawnID.key < b->pawnID.key; });
    return pawns;
}

std::string EntryOf(const UnitRoster& board, const RunePawn& pawn) {
    TileCoord tile = board.TileOf(pawn);
    return BoardDigestEntry(pawn.pawnID.key, pawn.ClassName(), pawn.Team(), tile.x, tile.y, pawn.stats.health.Get(0),
                            pawn.stats.actionPoints.Get(0));
}

}  // namespace

std::string BoardDigestEntry(uint32_t key, const std::string& className, int team, int column, int row, int health,
                             int actionPoints) {
    return std::to_string(key) + " " + className + " " + std::to_string(team) + " " + std::to_string(column) + "," +
           std::to_string(row) + " " + std::to_string(health) + " " + std::to_string(actionPoints);
}

uint64_t BoardDigestOfText(const std::string& text) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string BoardDigestText(const UnitRoster& board) {
    std::string text;
    for (const RunePawn* pawn : PawnsByKey(board)) {
        if (!text.empty()) text += "; ";
        text += EntryOf(board, *pawn);
    }
    return text;
}

uint64_t BoardDigest(const UnitRoster& board) { return BoardDigestOfText(BoardDigestText(board)); }

void LogBoardDigest(const UnitRoster& board, uint32_t currentPawnKey, bool resumed) {
    std::vector<const RunePawn*> pawns = PawnsByKey(board);
    Log(LOG_STATES, "Board digest %016" PRIx64 " %s the turn of %" PRIu32 ", %zu pawns.\r\n", BoardDigest(board),
        resumed ? "as the match resumes at" : "at", currentPawnKey, pawns.size());
    std::string line;
    for (size_t i = 0; i < pawns.size(); ++i) {
        if (!line.empty()) line += "; ";
        line += EntryOf(board, *pawns[i]);
        if ((i + 1) % kPawnsPerLine == 0 || i + 1 == pawns.size()) {
            Log(LOG_STATES, "  %s\r\n", line.c_str());
            line.clear();
        }
    }
}
