// A short fingerprint of the board both machines of a network match log when a turn
// begins, so that a disagreement between them shows in the logs.
#pragma once
#include <cstdint>
#include <string>

class UnitRoster;

// Every pawn, by rising key: "key class team column,row health actionPoints", entries
// separated by "; ".
std::string BoardDigestText(const UnitRoster& board);
// 64-bit FNV-1a of BoardDigestText.
uint64_t BoardDigest(const UnitRoster& board);
// One pawn's entry of the text, and the number of a text: the live board and the match model
// write the same.
std::string BoardDigestEntry(uint32_t key, const std::string& className, int team, int column, int row, int health,
                             int actionPoints);
uint64_t BoardDigestOfText(const std::string& text);
// On the states channel: "Board digest <16 hex digits> at the turn of <key>, <n> pawns.\r\n"
// followed by the pawns, a few to a line. A match laid out again (continued or rejoined)
// says "as the match resumes at the turn of" instead: that turn began before.
void LogBoardDigest(const UnitRoster& board, uint32_t currentPawnKey, bool resumed = false);
