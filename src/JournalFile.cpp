#include "JournalFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

#include "Engine/CommandLine.h"
#include "Engine/Config.h"
#include "Engine/Log.h"
#include "Network/NetworkMessage.h"

namespace {

constexpr char kNamePrefix[] = "Journal_";
constexpr char kNameSuffix[] = ".cgj";
constexpr char kNamePattern[] = "Journal_dddddddd_dddddd_ddd.cgj";  // d: a decimal digit

JournalClock& Clock() {
    static JournalClock clock;
    return clock;
}

bool Exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// So that a new file's name survives a power cut as well as its bytes.
void SyncFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);  // some file systems cannot sync a folder; the file itself is synced anyway
    close(fd);
}

bool MakeFolder(const std::string& folder) {
    if (mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST) {
        struct stat info;
        return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    return false;
}

std::string WithSlash(const std::string& folder) {
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

}  // namespace

// ---- JournalWriter -----------------------------------------------------------------

bool JournalWriter::Create(const std::string& newPath, const JournalHeader& header) {
    Close();
    std::vector<uint8_t> bytes = JournalMark(JournalFormatVersionOf(header));
    std::vector<uint8_t> record;
    std::string why;
    if (!EncodeHeaderRecord(header, record, why)) {
        Log(LOG_WARNING, "Journal %s is not made: %s.\r\n", newPath.c_str(), why.c_str());
        return false;
    }
    bytes.insert(bytes.end(), record.begin(), record.end());
    descriptor = open(newPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    path = newPath;
    if (descriptor < 0) {
        FailWrite("made", errno);
        return false;
    }
    bytesWritten = 0;
    last = JournalRecordKind::Header;
    if (!WriteDurably(bytes)) {
        unlink(newPath.c_str());  // holds no whole header: no journal at all
        return false;
    }
    SyncFolderOf(newPath);
    return true;
}

bool JournalWriter::Continue(const std::string& oldPath, uint64_t keptBytes, JournalRecordKind lastKept) {
    Close();
    path = oldPath;
    descriptor = open(oldPath.c_str(), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0) {
        FailWrite("opened", errno);
        return false;
    }
    struct stat info;
    if (fstat(descriptor, &info) != 0 || uint64_t(info.st_size) < keptBytes) {
        FailWrite("continued", fstat(descriptor, &info) != 0 ? errno : ESPIPE);
        return false;
    }
    // Nothing lands after a record cut short: the next record starts where the whole ones end.
    if ((uint64_t(info.st_size) > keptBytes && ftruncate(descriptor, off_t(keptBytes)) != 0) ||
        lseek(descriptor, off_t(keptBytes), SEEK_SET) < 0 || fdatasync(descriptor) != 0) {
        FailWrite("continued", errno);
        return false;
    }
    bytesWritten = keptBytes;
    last = lastKept;
    return true;
}

bool JournalWriter::AppendDeck(int team, const std::vector<std::string>& deck) {
    std::vector<uint8_t> record;
    std::string why;
    const bool encoded = IsOpen() && EncodeDeckRecord(team, deck, record, why);
    return Append(JournalRecordKind::Deck, encoded, record, why);
}

bool JournalWriter::AppendOpening(const Bedrock::NetworkMessage& message) {
    return AppendMessage(JournalRecordKind::Opening, message);
}

bool JournalWriter::AppendAction(const Bedrock::NetworkMessage& message) {
    return AppendMessage(JournalRecordKind::Action, message);
}

bool JournalWriter::AppendResult(const JournalResult& result) {
    std::vector<uint8_t> record;
    std::string why;
    const bool encoded = IsOpen() && EncodeResultRecord(result, record, why);
    return Append(JournalRecordKind::Result, encoded, record, why);
}

void JournalWriter::Close() {
    if (descriptor >= 0) close(descriptor);
    descriptor = -1;
}

bool JournalWriter::AppendMessage(JournalRecordKind kind, const Bedrock::NetworkMessage& message) {
    std::vector<uint8_t> record;
    std::string why;
    const bool encoded = IsOpen() && EncodeMessageRecord(kind, WireBytes(message), record, why);
    return Append(kind, encoded, record, why);
}

bool JournalWriter::Append(JournalRecordKind kind, bool encoded, const std::vector<uint8_t>& record,
                           const std::string& why) {
    if (!IsOpen()) return false;
    if (!encoded) {
        Log(LOG_WARNING, "Journal %s refuses a record: %s.\r\n", path.c_str(), why.c_str());
        return false;
    }
    if (!JournalRecordMayFollow(last, kind)) {
        Log(LOG_WARNING, "Journal %s refuses %s after %s.\r\n", path.c_str(), JournalRecordWithArticle(kind).c_str(),
            JournalRecordWithArticle(last).c_str());
        return false;
    }
    if (!WriteDurably(record)) return false;
    last = kind;
    return true;
}

bool JournalWriter::WriteDurably(const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(descriptor, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            FailWrite("written", n < 0 ? errno : ENOSPC);
            return false;
        }
        done += size_t(n);
        bytesWritten += uint64_t(n);
    }
    while (fdatasync(descriptor) != 0) {
        if (errno == EINTR) continue;
        FailWrite("made durable", errno);
        return false;
    }
    return true;
}

void JournalWriter::FailWrite(const char* what, int error) {
    Log(LOG_WARNING, "Journal %s cannot be %s (%s); the match goes on without it.\r\n", path.c_str(), what,
        std::strerror(error));
    Close();
}

// ---- names and folders -------------------------------------------------------------

void SetJournalClock(JournalClock clock) { Clock() = std::move(clock); }

int64_t JournalClockNow() {
    if (Clock()) return Clock()();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string JournalFileName(int64_t millisecondsSinceEpoch) {
    int64_t seconds = millisecondsSinceEpoch / 1000;
    int64_t milliseconds = millisecondsSinceEpoch % 1000;
    if (milliseconds < 0) {
        milliseconds += 1000;
        --seconds;
    }
    const std::time_t time = std::time_t(seconds);
    std::tm utc{};
    gmtime_r(&time, &utc);
    char name[64];
    std::snprintf(name, sizeof name, "%s%04d%02d%02d_%02d%02d%02d_%03d%s", kNamePrefix, utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, int(milliseconds), kNameSuffix);
    return name;
}

bool IsJournalFileName(const std::string& name) {
    const std::string pattern = kNamePattern;
    if (name.size() != pattern.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(name[i])) != 0;
        if (pattern[i] == 'd' ? !digit : name[i] != pattern[i]) return false;
    }
    return true;
}

std::string JournalsFolder() { return UserPath("Journals/"); }

std::vector<std::string> ListJournalFiles(const std::string& folder) {
    std::vector<std::string> names;
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr) return names;
    while (const dirent* entry = readdir(directory))
        if (IsJournalFileName(entry->d_name)) names.push_back(entry->d_name);
    closedir(directory);
    std::sort(names.begin(), names.end());
    return names;
}

int JournalsKept(const std::string& gameIniPath) {
    return std::max(1, ReadInt(gameIniPath, "game", "journalsKept", kDefaultJournalsKept));
}

void RemoveOldJournals(const std::string& folder, int kept, const std::string& keep) {
    std::vector<std::string> others = ListJournalFiles(folder);
    const bool keepIsThere = std::find(others.begin(), others.end(), keep) != others.end();
    others.erase(std::remove(others.begin(), others.end(), keep), others.end());
    const size_t room = size_t(std::max(0, kept - (keepIsThere ? 1 : 0)));
    const std::string base = WithSlash(folder);
    for (size_t i = 0; i + room < others.size(); ++i) {
        const std::string path = base + others[i];
        if (std::remove(path.c_str()) == 0) Log(LOG_STANDARD, "Removed the old journal %s.\r\n", path.c_str());
        else Log(LOG_WARNING, "The old journal %s cannot be removed (%s).\r\n", path.c_str(), std::strerror(errno));
    }
}

// ---- MatchJournal ------------------------------------------------------------------

JournalHeader MatchJournal::NewHeader(JournalSide team1, JournalSide team2, uint8_t computerStrength,
                                      uint32_t randomSeed) {
    JournalHeader header;
    header.gameVersion = GameVersion();
    header.dataDigest = GameDataDigest();
    header.randomSeed = randomSeed;
    header.startedAt = JournalClockNow();
    header.sides = {team1, team2};
    header.computerStrength = computerStrength;
    return header;
}

bool MatchJournal::Begin(const JournalHeader& header) {
    return Begin(header, JournalsFolder(), JournalsKept(GameIniPath()));
}

bool MatchJournal::Begin(const JournalHeader& header, const std::string& folder, int kept) {
    writer.Close();
    if (folder.empty()) {
        Log(LOG_WARNING, "No journal is kept of this match: there is no user folder.\r\n");
        return false;
    }
    const std::string base = WithSlash(folder);
    if (!MakeFolder(folder)) {
        Log(LOG_WARNING, "No journal is kept of this match: the folder %s cannot be made (%s).\r\n", base.c_str(),
            std::strerror(errno));
        return false;
    }
    // A second match in the same millisecond takes the next free one.
    int64_t stamp = header.startedAt;
    while (Exists(base + JournalFileName(stamp))) ++stamp;
    const std::string name = JournalFileName(stamp);
    if (!writer.Create(base + name, header)) return false;
    Log(LOG_STANDARD, "Journal of this match: %s\r\n", writer.Path().c_str());
    RemoveOldJournals(base, kept, name);
    return true;
}

namespace {

JournalRecordKind LastRecordOf(const Journal& journal) {
    if (!journal.actions.empty()) return JournalRecordKind::Action;
    if (!journal.opening.empty()) return JournalRecordKind::Opening;
    if (journal.decks[0] || journal.decks[1]) return JournalRecordKind::Deck;
    return JournalRecordKind::Header;
}

}  // namespace

bool MatchJournal::Continue(const std::string& path, const JournalReading& reading) {
    writer.Close();
    if (reading.end != JournalEnd::Unfinished && reading.end != JournalEnd::Truncated) {
        Log(LOG_WARNING, "Journal %s is not continued: %s.\r\n", path.c_str(),
            reading.end == JournalEnd::Finished ? "its match ended" : "it cannot be read to its end");
        return false;
    }
    if (!writer.Continue(path, reading.stopOffset, LastRecordOf(reading.journal))) return false;
    Log(LOG_STANDARD, "Journal of this match, continued: %s\r\n", path.c_str());
    return true;
}

bool MatchJournal::BeginWith(const Journal& journal) {
    return BeginWith(journal, JournalsFolder(), JournalsKept(GameIniPath()));
}

bool MatchJournal::BeginWith(const Journal& journal, const std::string& folder, int kept) {
    if (!Begin(journal.header, folder, kept)) return false;
    for (int team = 1; team <= 2; ++team)
        if (const auto& deck = journal.decks[size_t(team - 1)]) writer.AppendDeck(team, *deck);
    for (const JournalMessage& message : journal.opening)
        if (std::unique_ptr<Bedrock::NetworkMessage> decoded = message.Decode()) writer.AppendOpening(*decoded);
    for (const JournalMessage& message : journal.actions)
        if (std::unique_ptr<Bedrock::NetworkMessage> decoded = message.Decode()) writer.AppendAction(*decoded);
    return writer.IsOpen();
}

void MatchJournal::RecordDeck(int team, const std::vector<std::string>& deck) { writer.AppendDeck(team, deck); }

void MatchJournal::RecordOpening(const Bedrock::NetworkMessage& message) { writer.AppendOpening(message); }

void MatchJournal::RecordMessage(const Bedrock::NetworkMessage& message) { writer.AppendAction(message); }

void MatchJournal::End(const JournalResult& result) {
    writer.AppendResult(result);
    writer.Close();
}
