// Writing match journals (format in Journal.h): one file per match in the user folder's
// "Journals/", each record durable on disk before the call that appends it returns.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Journal.h"

namespace Bedrock {
class NetworkMessage;
}

// Appends records to one new journal file. Every append writes the whole record and waits
// for it to reach the disk (fdatasync), so a kill or a power cut loses at most the record
// being appended, and a file that stops inside a record reads as cut short, never corrupt.
// The first write that fails is a warning; the writer then closes and appends nothing more,
// so nothing lands after a record that may be incomplete. A record that would not follow
// the ones before it (an opening after an action, anything after the result) or that the
// format cannot hold is refused with a warning and the journal stays as it was.
class JournalWriter {
public:
    JournalWriter() = default;
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;
    ~JournalWriter() { Close(); }

    // Makes a new file at path (an existing one is never replaced) holding the journal mark
    // and the header; false, with a warning, when it cannot.
    bool Create(const std::string& path, const JournalHeader& header);
    // Opens an existing journal to append to it after its first keptBytes bytes (what a
    // reading took of it: a record cut short by a kill goes), the last record kept being of
    // kind last. False, with a warning, when it cannot.
    bool Continue(const std::string& path, uint64_t keptBytes, JournalRecordKind last);
    bool AppendDeck(int team, const std::vector<std::string>& deck);
    bool AppendOpening(const Bedrock::NetworkMessage& message);
    bool AppendAction(const Bedrock::NetworkMessage& message);
    bool AppendResult(const JournalResult& result);
    void Close();

    bool IsOpen() const { return descriptor >= 0; }
    const std::string& Path() const { return path; }
    uint64_t BytesWritten() const { return bytesWritten; }

private:
    bool AppendMessage(JournalRecordKind kind, const Bedrock::NetworkMessage& message);
    bool Append(JournalRecordKind kind, bool encoded, const std::vector<uint8_t>& record, const std::string& why);
    bool WriteDurably(const std::vector<uint8_t>& bytes);
    void FailWrite(const char* what, int error);

    int descriptor = -1;
    std::string path;
    JournalRecordKind last = JournalRecordKind::Header;
    uint64_t bytesWritten = 0;
};

// Where journal file names take their time: by default the clock now, in milliseconds
// since 1970-01-01 UTC. Tests pass a fixed time; an empty function restores the default.
using JournalClock = std::function<int64_t()>;
void SetJournalClock(JournalClock clock);
int64_t JournalClockNow();

// "Journal_20140305_090712_345.cgj" for 5 March 2014, 09:07:12.345 UTC: names sort by time.
std::string JournalFileName(int64_t millisecondsSinceEpoch);
bool IsJournalFileName(const std::string& name);
// The user folder's "Journals/"; "" when there is no user folder.
std::string JournalsFolder();
// The journal files of a folder (names only), oldest first.
std::vector<std::string> ListJournalFiles(const std::string& folder);
// [game] journalsKept of the game settings: how many journals are kept, at least 1 (the
// match being played); 50 when missing.
int JournalsKept(const std::string& gameIniPath);
constexpr int kDefaultJournalsKept = 50;
// Removes the oldest journals of folder until at most kept remain, never the one named
// keep; each removal is a line on the standard channel.
void RemoveOldJournals(const std::string& folder, int kept, const std::string& keep);

// The journal of the match being played, as the match records it: Begin when it starts,
// the opening as it becomes known, every action as it is carried out, End with the result.
// Each call returns once its record is on disk. Without a user folder, or after a write
// failed, the calls do nothing (one warning says so) and the match goes on.
class MatchJournal {
public:
    // A header of this game: its version, its data digest, startedAt from the journal clock.
    static JournalHeader NewHeader(JournalSide team1, JournalSide team2, uint8_t computerStrength,
                                   uint32_t randomSeed);

    // A new journal in JournalsFolder(), the old ones beyond JournalsKept removed.
    bool Begin(const JournalHeader& header);
    // The same in a given folder keeping a given number (made when missing).
    bool Begin(const JournalHeader& header, const std::string& folder, int kept);
    // A new journal (in JournalsFolder()) that holds what journal holds, its result aside:
    // a match taken up again records on from there.
    bool BeginWith(const Journal& journal);
    bool BeginWith(const Journal& journal, const std::string& folder, int kept);
    void RecordDeck(int team, const std::vector<std::string>& deck);
    void RecordOpening(const Bedrock::NetworkMessage& message);
    void RecordMessage(const Bedrock::NetworkMessage& message);
    // Goes on appending to the journal a reading of it found unfinished: the match it holds
    // continues. A record cut short at its end is dropped first. False, with a warning, for a
    // journal that ended, that was refused or is corrupt, or that cannot be written.
    bool Continue(const std::string& path, const JournalReading& reading);
    // Writes the result and closes the journal.
    void End(const JournalResult& result);
    // Closes the journal without a result: the match may be continued from it.
    void Close() { writer.Close(); }

    bool Recording() const { return writer.IsOpen(); }
    const std::string& Path() const { return writer.Path(); }
    uint64_t BytesWritten() const { return writer.BytesWritten(); }

private:
    JournalWriter writer;
};
