#include "JournalContinue.h"

#include "ComputerMatch.h"
#include "Engine/Log.h"
#include "JournalFile.h"

namespace {

bool PlayedOnThisMachine(const JournalHeader& header) {
    return header.sides[0] != JournalSide::Network && header.sides[1] != JournalSide::Network;
}

std::string& ContinueRequest() {
    static std::string path;
    return path;
}

std::optional<ContinuableMatch> NotContinued(const std::string& path, const std::string& why) {
    Log(LOG_STANDARD, "The match of %s cannot be continued: %s.\r\n", path.c_str(), why.c_str());
    return std::nullopt;
}

std::optional<ContinuableMatch> Continuable(const ComputerMatchRules& rules, const std::string& path,
                                            JournalReading reading) {
    if (reading.end == JournalEnd::Finished) return NotContinued(path, "its match ended");
    if (reading.end == JournalEnd::Corrupt) return NotContinued(path, "its journal is damaged");
    ContinuableMatch match;
    match.path = path;
    match.replay = ReplayJournal(rules, reading.journal);
    match.reading = std::move(reading);
    if (!match.replay.Complete()) return NotContinued(path, match.replay.problem);
    if (match.replay.model.phase != MatchPhase::Turns)
        return NotContinued(path, match.replay.model.phase == MatchPhase::Over ? "its match is over"
                                                                               : "it stopped before the turns");
    return match;
}

}  // namespace

std::string NewestUnendedJournal(const std::string& folder, JournalReading* readingOut) {
    if (folder.empty()) return "";
    const std::string base = folder.back() == '/' ? folder : folder + "/";
    const std::vector<std::string> names = ListJournalFiles(base);
    const JournalExpectations expectations{GameDataDigest()};
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        JournalReading reading = ReadJournalFile(base + *name, expectations);
        // A journal of a LAN match, or one this game cannot read, is no match of this machine's.
        if (!reading.Usable() || !PlayedOnThisMachine(reading.journal.header)) continue;
        if (reading.end == JournalEnd::Finished) return "";
        if (readingOut != nullptr) *readingOut = std::move(reading);
        return base + *name;
    }
    return "";
}

std::optional<ContinuableMatch> FindMatchToContinue(const ComputerMatchRules& rules, const std::string& folder) {
    JournalReading reading;
    const std::string path = NewestUnendedJournal(folder, &reading);
    if (path.empty()) return std::nullopt;
    return MatchToContinue(rules, path, std::move(reading));
}

std::optional<ContinuableMatch> FindMatchToContinue(const ComputerMatchRules& rules) {
    return FindMatchToContinue(rules, JournalsFolder());
}

std::optional<ContinuableMatch> MatchToContinueAt(const ComputerMatchRules& rules, const std::string& path) {
    JournalReading reading = ReadJournalFile(path, {GameDataDigest()});
    return MatchToContinue(rules, path, std::move(reading));
}

std::optional<ContinuableMatch> MatchToContinue(const ComputerMatchRules& rules, const std::string& path,
                                                JournalReading reading) {
    if (!reading.Usable()) return NotContinued(path, reading.problem.empty() ? "it cannot be read" : reading.problem);
    return Continuable(rules, path, std::move(reading));
}

int ComputerTeamOf(const JournalHeader& header) {
    if (header.sides[0] == JournalSide::Computer) return 1;
    return header.sides[1] == JournalSide::Computer ? 2 : 0;
}

void RequestContinuedMatch(const std::string& path) { ContinueRequest() = path; }

std::string TakeContinuedMatchRequest() {
    std::string path;
    path.swap(ContinueRequest());
    return path;
}
