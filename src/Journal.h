// The journal of a match: how it began and every action taken in it, in the wire encoding
// of the game messages, so that a match can be rebuilt after a quit or a crash and be
// watched again. This file holds the format and its reader; JournalFile.h writes journals.
//
// Layout, every number little-endian:
//   the journal mark "CGJR", the format version (16 bits), then records back to back.
//   Version 1 is the journal of a match on one machine; version 2, of a network match,
//   adds the match id to the end of the header. This game writes and reads both.
//   A record: its kind (8 bits), the length L of its body (16 bits, at most
//   kMaxJournalRecordBody), a head check (16 bits: the low half of the CRC-32 of the kind
//   and length bytes), the L body bytes, and the CRC-32 of every byte of the record before
//   it. The head check tells a damaged length from a file that stops inside a record.
//   The header record comes first; then the opening (a deck per team, the deployment and
//   coin-toss messages); then one record per action; then at most one result, last.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Bedrock {
class NetworkMessage;
}

constexpr uint16_t kJournalFormatVersion = 1;
// The format of a header that names a match (a network match).
constexpr uint16_t kJournalMatchFormatVersion = 2;
constexpr size_t kJournalMarkSize = 6;  // "CGJR" and the format version
constexpr size_t kJournalRecordHeadSize = 5;
constexpr size_t kJournalRecordCheckSize = 4;
constexpr size_t kMaxJournalRecordBody = 4096;
// A longer file is refused unread: no match comes near it.
constexpr size_t kMaxJournalFileSize = 16u << 20;

enum class JournalRecordKind : uint8_t { Header = 1, Deck = 2, Opening = 3, Action = 4, Result = 5 };

// Who plays a team: a person at this machine, the computer, or the peer of a LAN match.
enum class JournalSide : uint8_t { Human = 0, Computer = 1, Network = 2 };

struct JournalHeader {
    std::string gameVersion;  // at most 255 bytes are kept
    uint64_t dataDigest = 0;  // GameDataDigest of the machine that wrote it
    uint32_t randomSeed = 0;
    int64_t startedAt = 0;  // milliseconds since 1970-01-01 UTC
    std::array<JournalSide, 2> sides{JournalSide::Human, JournalSide::Human};  // teams 1 and 2
    uint8_t computerStrength = 0;  // 0 when no side is the computer
    // The network match both machines' journals name, the same on both; 0 for none.
    uint64_t matchId = 0;
    bool operator==(const JournalHeader&) const = default;
};

// One game message as the session sends it: the identifier byte, then the payload.
struct JournalMessage {
    std::vector<uint8_t> wire;
    uint8_t Id() const { return wire.empty() ? 0 : wire[0]; }
    // The message these bytes make; null when they make none.
    std::unique_ptr<Bedrock::NetworkMessage> Decode() const;
    bool operator==(const JournalMessage&) const = default;
};

struct JournalResult {
    uint8_t winner = 0;  // team 1 or 2; 0 for a draw
    uint64_t boardDigest = 0;  // BoardDigest of the final board
    bool operator==(const JournalResult&) const = default;
};

struct Journal {
    JournalHeader header;
    // Each team's deck as shuffled, before the opening hands are dealt from it.
    std::array<std::optional<std::vector<std::string>>, 2> decks;
    std::vector<JournalMessage> opening;  // Deployed, ServerDeployFinalize, CoinToss
    std::vector<JournalMessage> actions;
    std::optional<JournalResult> result;
    bool operator==(const Journal&) const = default;
};

enum class JournalEnd {
    Finished,    // every record whole, the result last
    Unfinished,  // every record whole, no result: the match did not end
    Truncated,   // the file stops inside a record: read up to the one before
    Corrupt,     // a damaged or misplaced record: read up to the one before
    Refused,     // not a journal this game can read: nothing of it is used
};

struct JournalReading {
    Journal journal;
    JournalEnd end = JournalEnd::Refused;
    // The warning logged for a truncated, corrupt or refused journal, without its line end.
    std::string problem;
    size_t wholeRecords = 0;  // the header counts; records are numbered from 1
    size_t stopOffset = 0;    // where reading stopped: the first byte not taken
    bool Usable() const { return end != JournalEnd::Refused; }
};

struct JournalExpectations {
    // The data digest of this game; a journal of other data is refused. None: any data.
    std::optional<uint64_t> dataDigest;
};

// Reads a whole journal. Truncated, corrupt and refused journals are a warning naming the
// journal (name), the record number and byte offset or the difference that refuses it.
JournalReading ReadJournal(const uint8_t* bytes, size_t size, const std::string& name,
                           const JournalExpectations& expectations = {});
JournalReading ReadJournalFile(const std::string& path, const JournalExpectations& expectations = {});
// A journal file's bytes as they are (at most kMaxJournalFileSize); false, with why, when it
// cannot be read.
bool ReadJournalFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& why);

// Record encoders, one framed record each: false, with why, for content the format cannot
// hold (a message that is no game message, a deck too large for a record, ...).
// The mark of version 1, or of the version a header needs (JournalFormatVersionOf).
std::vector<uint8_t> JournalMark(uint16_t version = kJournalFormatVersion);
uint16_t JournalFormatVersionOf(const JournalHeader& header);
// The header record as the format version writes it (a matchId only from version 2).
bool EncodeHeaderRecord(const JournalHeader& header, std::vector<uint8_t>& record, std::string& why);
bool EncodeHeaderRecord(const JournalHeader& header, uint16_t version, std::vector<uint8_t>& record,
                        std::string& why);
bool EncodeDeckRecord(int team, const std::vector<std::string>& deck, std::vector<uint8_t>& record,
                      std::string& why);
// kind is Opening or Action.
bool EncodeMessageRecord(JournalRecordKind kind, const std::vector<uint8_t>& wire, std::vector<uint8_t>& record,
                         std::string& why);
bool EncodeResultRecord(const JournalResult& result, std::vector<uint8_t>& record, std::string& why);
// The mark and every record of a journal value.
bool EncodeJournal(const Journal& journal, std::vector<uint8_t>& bytes, std::string& why);

// Whether a record of kind next may come after one of kind previous.
bool JournalRecordMayFollow(JournalRecordKind previous, JournalRecordKind next);
const char* JournalRecordKindName(JournalRecordKind kind);
// "an action record", "a deck record".
std::string JournalRecordWithArticle(JournalRecordKind kind);

// The identifier byte and payload of a message, exactly what the session sends.
std::vector<uint8_t> WireBytes(const Bedrock::NetworkMessage& message);

// The game data files the rules read, in the XML folder, in the order they are digested.
const std::vector<std::string>& RulesDataFiles();
// 64-bit FNV-1a over each file of RulesDataFiles in xmlFolder: its name, its size and its
// bytes (a missing file counts as its name and an impossible size).
uint64_t GameDataDigest(const std::string& xmlFolder);
// The same over the game's XML folder.
uint64_t GameDataDigest();
