// The match "Continue" picks up: the newest journal of a match played on this machine alone
// (hot seat or against the computer), when that match did not end, replayed to where it
// stood.
#pragma once
#include <optional>
#include <string>

#include "Journal.h"
#include "JournalReplay.h"

struct ComputerMatchRules;

struct ContinuableMatch {
    std::string path;
    JournalReading reading;
    JournalReplay replay;  // its model stands at the turn the match was in
};

// The newest journal in folder with no side played over the network, when its match did not
// end (it may still not be continuable), with its reading when asked; "" when there is none
// or the newest such ended. Reads the journals only.
std::string NewestUnendedJournal(const std::string& folder, JournalReading* reading = nullptr);
// The newest journal in folder with no side played over the network, when it did not end
// (no result; a last record cut short by a kill is dropped), is of this game's data and
// replays whole to a match in the turns. None when the newest such journal ended, or when it
// cannot be continued (then with a line saying why).
std::optional<ContinuableMatch> FindMatchToContinue(const ComputerMatchRules& rules, const std::string& folder);
// The same for the user folder's journals.
std::optional<ContinuableMatch> FindMatchToContinue(const ComputerMatchRules& rules);
// The match of the journal at path, when it can be continued as above (LAN journals
// included: the caller decides who plays).
std::optional<ContinuableMatch> MatchToContinueAt(const ComputerMatchRules& rules, const std::string& path);
// The same from a reading of it already made.
std::optional<ContinuableMatch> MatchToContinue(const ComputerMatchRules& rules, const std::string& path,
                                                JournalReading reading);

// The team the computer plays in the journal's match (0: none, a hot-seat match).
int ComputerTeamOf(const JournalHeader& header);

// The menu's "Continue" asks the next match to continue the journal at path; the match
// takes the request as it begins (empty when there is none).
void RequestContinuedMatch(const std::string& path);
std::string TakeContinuedMatchRequest();
