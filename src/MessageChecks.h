// Checks of the fields a peer's game message carries, against this machine's board. Each
// message lists its checks in CheckFields, beside its fields (RuneMessages.h); a message
// that fails one is ignored with a warning.
#pragma once
#include <array>
#include <cstdint>
#include <string>

class RunePawn;
class UnitRoster;

class PeerFieldCheck {
public:
    explicit PeerFieldCheck(const UnitRoster& board) : board(board) {}

    // A key that names a pawn on the board.
    bool Key(uint32_t key);
    // Target lists: 0 for an unused entry, otherwise a key; keys of pawns that are not on
    // the board are left out of the targets when the list is read, so any key passes.
    template <size_t N>
    bool Keys(const std::array<uint32_t, N>&) {
        return true;
    }
    // A cell of the board.
    bool Tile(int64_t column, int64_t row);
    // A cell of the board where `key`'s pawn may stand: empty or its own.
    bool TileFor(uint32_t key, int64_t column, int64_t row);
    // An empty cell of the board.
    bool FreeTile(int64_t column, int64_t row);
    bool Team(int32_t team);
    // 0 long sword, 1 shield, 2 sword and shield.
    bool BuffType(int32_t buffType);
    // 0 or 1.
    bool Flag(uint8_t flag);
    // The name-table index of a class a summon may raise: warrior, mage, dragon, ice block.
    bool SummonClass(uint16_t classIndex);
    // 0 up to the pawn's maximum health.
    bool Health(uint32_t key, int32_t health);

    // What the first failed check found, for the warning.
    std::string problem;

private:
    bool Fail(const std::string& text);
    const UnitRoster& board;
};

// The pawn on the board with this key, or null (0 names no pawn).
RunePawn* PawnWithKey(const UnitRoster& board, uint32_t key);

// True when every field of the message passes its check; otherwise logs
// "Warning: ignored <what>: <problem>.\r\n" and returns false.
template <class M>
bool CheckPeerMessage(const M& message, const UnitRoster& board, const char* what);

void WarnIgnoredMessage(const char* what, const std::string& problem);

template <class M>
bool CheckPeerMessage(const M& message, const UnitRoster& board, const char* what) {
    PeerFieldCheck check(board);
    if (message.CheckFields(check)) return true;
    WarnIgnoredMessage(what, check.problem);
    return false;
}
