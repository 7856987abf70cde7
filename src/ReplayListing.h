// The replays the main menu offers: the journals of the user folder's "Journals/", newest
// first, each told by its date, its sides, its length and its result. A journal that cannot
// be read is listed as unreadable (its warning is logged as it is read), never left to fail
// later.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Journal.h"

struct ComputerMatchRules;

struct ReplayEntry {
    std::string path;
    std::string file;      // the name alone
    bool watchable = false;
    std::string date;      // "2027-01-04 16:05", in UTC
    std::string sides;     // "Red: player, Blue: computer (Normal)"
    std::string length;    // "37 actions, 5 rounds"
    std::string result;    // "Red won", "Draw", "Not finished", "Unreadable"
    size_t actions = 0;
    int rounds = 0;        // rounds begun on the replayed board; 0 when not known
    // The line a row of the list shows: date, sides, length and result.
    std::string Line() const;
};

// "2027-01-04 16:05" (UTC) for milliseconds since 1970-01-01 UTC.
std::string ReplayDate(int64_t millisecondsSinceEpoch);
std::string ReplaySides(const JournalHeader& header);
// The result as the list tells it, with how the file ended when it did not end whole.
std::string ReplayResult(const JournalReading& reading);

// One journal file as the list shows it. With rules, its actions are replayed on the model
// to count the rounds (and a journal whose opening does not play is not watchable).
ReplayEntry DescribeReplay(const std::string& path, const ComputerMatchRules* rules);
// Every journal of the folder, newest first.
std::vector<ReplayEntry> ListReplays(const std::string& folder, const ComputerMatchRules* rules);
