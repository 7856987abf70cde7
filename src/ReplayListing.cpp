#include "ReplayListing.h"

#include <algorithm>
#include <ctime>

#include "ComputerMatch.h"
#include "ComputerPlayer.h"
#include "Engine/Log.h"
#include "JournalFile.h"
#include "JournalReplay.h"

namespace {

const char* SideName(JournalSide side) {
    switch (side) {
        case JournalSide::Human: return "player";
        case JournalSide::Computer: return "computer";
        case JournalSide::Network: return "LAN peer";
    }
    return "?";
}

std::string Plural(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string ReplayEntry::Line() const {
    if (!watchable && result == "Unreadable") return file + "   unreadable";
    return date + "   " + sides + "   " + length + "   " + result;
}

std::string ReplayDate(int64_t milliseconds) {
    const std::time_t seconds = std::time_t(milliseconds / 1000);
    std::tm utc{};
    if (milliseconds < 0 || gmtime_r(&seconds, &utc) == nullptr) return "unknown date";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &utc);
    return text;
}

std::string ReplaySides(const JournalHeader& header) {
    std::string text;
    for (size_t team = 0; team < 2; ++team) {
        text += team == 0 ? "Red: " : ", Blue: ";
        text += SideName(header.sides[team]);
        if (header.sides[team] == JournalSide::Computer && header.computerStrength <= uint8_t(ComputerStrength::Hard))
            text += std::string(" (") + ComputerStrengthName(ComputerStrength(header.computerStrength)) + ")";
    }
    return text;
}

std::string ReplayResult(const JournalReading& reading) {
    switch (reading.end) {
        case JournalEnd::Refused: return "Unreadable";
        case JournalEnd::Truncated: return "Cut short";
        case JournalEnd::Corrupt: return "Damaged";
        case JournalEnd::Unfinished: return "Not finished";
        case JournalEnd::Finished: break;
    }
    if (!reading.journal.result) return "Not finished";
    const uint8_t winner = reading.journal.result->winner;
    return winner == 1 ? "Red won" : winner == 2 ? "Blue won" : "Draw";
}

ReplayEntry DescribeReplay(const std::string& path, const ComputerMatchRules* rules) {
    ReplayEntry entry;
    entry.path = path;
    const size_t slash = path.find_last_of('/');
    entry.file = slash == std::string::npos ? path : path.substr(slash + 1);
    const JournalReading reading = ReadJournalFile(path, {GameDataDigest()});
    entry.result = ReplayResult(reading);
    if (!reading.Usable()) {
        Log(LOG_STANDARD, "Replays: %s cannot be watched: %s\n", entry.file.c_str(), reading.problem.c_str());
        return entry;
    }
    const Journal& journal = reading.journal;
    entry.watchable = true;
    entry.date = ReplayDate(journal.header.startedAt);
    entry.sides = ReplaySides(journal.header);
    entry.actions = journal.actions.size();
    entry.length = Plural(entry.actions, "action", "actions");
    if (rules != nullptr) {
        const JournalReplay replay = ReplayJournal(*rules, journal);
        if (replay.problem.rfind("the opening does not play", 0) == 0) {
            Log(LOG_STANDARD, "Replays: %s cannot be watched: %s\n", entry.file.c_str(), replay.problem.c_str());
            entry.watchable = false;
            entry.result = "Unreadable";
            return entry;
        }
        entry.rounds = int(replay.model.round) + 1;
        entry.length += ", " + Plural(size_t(entry.rounds), "round", "rounds");
    }
    return entry;
}

std::vector<ReplayEntry> ListReplays(const std::string& folder, const ComputerMatchRules* rules) {
    std::vector<std::string> names = ListJournalFiles(folder);
    std::reverse(names.begin(), names.end());
    std::vector<ReplayEntry> entries;
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    for (const std::string& name : names) entries.push_back(DescribeReplay(prefix + name, rules));
    return entries;
}
