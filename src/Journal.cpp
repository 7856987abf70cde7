#include "Journal.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <type_traits>

#include "Engine/Checksum.h"
#include "Engine/Config.h"
#include "Engine/Log.h"
#include "JournalSwap.h"
#include "Network/EngineMessages.h"
#include "Network/NetworkMessage.h"
#include "RuneMessages.h"

namespace {

constexpr char kMark[4] = {'C', 'G', 'J', 'R'};
constexpr size_t kMaxTagLength = 255;

// ---- bytes -------------------------------------------------------------------------

template <class T>
void Put(std::vector<uint8_t>& out, T value) {
    static_assert(std::is_integral_v<T>);
    for (size_t i = 0; i < sizeof(T); ++i) out.push_back(uint8_t(uint64_t(value) >> (8 * i)));
}

void PutShortText(std::vector<uint8_t>& out, const std::string& text) {
    const size_t length = std::min(text.size(), kMaxTagLength);
    out.push_back(uint8_t(length));
    out.insert(out.end(), text.begin(), text.begin() + std::ptrdiff_t(length));
}

template <class T>
T Little(const uint8_t* bytes) {
    uint64_t value = 0;
    for (size_t i = 0; i < sizeof(T); ++i) value |= uint64_t(bytes[i]) << (8 * i);
    return T(value);
}

// Reads fields off a body, never past its end.
class BodyReader {
public:
    BodyReader(const uint8_t* bytes, size_t size) : at(bytes), end(bytes + size) {}
    template <class T>
    bool Take(T& value) {
        if (size_t(end - at) < sizeof(T)) return false;
        value = Little<T>(at);
        at += sizeof(T);
        return true;
    }
    bool TakeShortText(std::string& text) {
        uint8_t length = 0;
        if (!Take(length) || size_t(end - at) < length) return false;
        text.assign(reinterpret_cast<const char*>(at), length);
        at += length;
        return true;
    }
    bool AtEnd() const { return at == end; }

private:
    const uint8_t* at;
    const uint8_t* end;
};

uint16_t HeadCheck(const uint8_t* head) { return uint16_t(Crc32(head, 3) & 0xFFFF); }

bool Frame(JournalRecordKind kind, const std::vector<uint8_t>& body, std::vector<uint8_t>& record,
           std::string& why) {
    if (body.size() > kMaxJournalRecordBody) {
        why = JournalRecordWithArticle(kind) + " of " + std::to_string(body.size()) +
              " bytes is more than a record holds (" + std::to_string(kMaxJournalRecordBody) + ")";
        return false;
    }
    record.clear();
    record.push_back(uint8_t(kind));
    Put(record, uint16_t(body.size()));
    Put(record, HeadCheck(record.data()));
    record.insert(record.end(), body.begin(), body.end());
    Put(record, Crc32(record.data(), record.size()));
    return true;
}

bool KnownKind(uint8_t kind) {
    return kind >= uint8_t(JournalRecordKind::Header) && kind <= uint8_t(JournalRecordKind::Result);
}

// ---- messages ----------------------------------------------------------------------

bool IsGameMessageId(uint8_t id) {
    RegisterRuneMessages();
    // The rejoin's messages come after the game's and are no part of a match.
    return id <= RuneCoinTossMessage::kId && Bedrock::LookupMessageConstructor(id) != nullptr;
}

bool IsJournalOnlyMessageId(uint8_t id) {
    return id == RuneJournalSwapMessage::kId || id == RuneJournalEndgameMessage::kId;
}

// A message an action record may hold: a game message, or one only journals keep.
bool IsActionMessageId(uint8_t id) { return IsGameMessageId(id) || IsJournalOnlyMessageId(id); }

std::unique_ptr<Bedrock::NetworkMessage> ConstructActionMessage(uint8_t id) {
    if (id == RuneJournalSwapMessage::kId) return std::make_unique<RuneJournalSwapMessage>();
    if (id == RuneJournalEndgameMessage::kId) return std::make_unique<RuneJournalEndgameMessage>();
    return std::unique_ptr<Bedrock::NetworkMessage>(Bedrock::ConstructMessage(id));
}

bool IsOpeningMessageId(uint8_t id) {
    return id == RuneDeployedMessage::kId || id == RuneServerDeployFinalizeMessage::kId ||
           id == RuneCoinTossMessage::kId;
}

std::unique_ptr<Bedrock::NetworkMessage> DecodeWire(const uint8_t* wire, size_t size) {
    if (size == 0 || !IsActionMessageId(wire[0])) return nullptr;
    std::unique_ptr<Bedrock::NetworkMessage> message = ConstructActionMessage(wire[0]);
    const uint8_t* cursor = wire + 1;
    const uint8_t* end = wire + size;
    size_t payload = 0;
    if (!message || !message->PayloadSizeOnWire(cursor, end, payload) || payload != size - 1) return nullptr;
    if (!message->SerializeFrom(cursor, end) || cursor != end) return nullptr;
    return message;
}

// Why the bytes are not a message a record of this kind may hold; "" when they are.
std::string MessageProblem(JournalRecordKind kind, const uint8_t* wire, size_t size) {
    if (size == 0) return "holds no message";
    const uint8_t id = wire[0];
    if (!IsActionMessageId(id)) return "names message " + std::to_string(id) + ", which is no game message";
    if (kind == JournalRecordKind::Opening && !IsOpeningMessageId(id))
        return "holds message " + std::to_string(id) + ", which is not one of the opening's";
    std::unique_ptr<Bedrock::NetworkMessage> message = DecodeWire(wire, size);
    if (!message)
        return "holds message " + std::to_string(id) + ", which does not read as its " + std::to_string(size - 1) +
               " payload bytes";
    if (WireBytes(*message) != std::vector<uint8_t>(wire, wire + size))
        return "holds message " + std::to_string(id) + ", whose bytes do not read back as they are written";
    return std::string();
}

// ---- record bodies -----------------------------------------------------------------

bool ValidSide(uint8_t side) { return side <= uint8_t(JournalSide::Network); }

bool ParseHeader(const uint8_t* body, size_t size, uint16_t version, JournalHeader& header, std::string& why) {
    BodyReader reader(body, size);
    uint8_t sides[2] = {0, 0};
    header.matchId = 0;
    if (!reader.TakeShortText(header.gameVersion) || !reader.Take(header.dataDigest) ||
        !reader.Take(header.randomSeed) || !reader.Take(header.startedAt) || !reader.Take(sides[0]) ||
        !reader.Take(sides[1]) || !reader.Take(header.computerStrength) ||
        (version >= kJournalMatchFormatVersion && !reader.Take(header.matchId)) || !reader.AtEnd()) {
        why = "does not hold the fields of a header";
        return false;
    }
    for (int team = 0; team < 2; ++team) {
        if (!ValidSide(sides[team])) {
            why = "names side " + std::to_string(sides[team]) + " for team " + std::to_string(team + 1) +
                  ", which is no side";
            return false;
        }
        header.sides[size_t(team)] = JournalSide(sides[team]);
    }
    return true;
}

bool ParseDeck(const uint8_t* body, size_t size, int& team, std::vector<std::string>& deck, std::string& why) {
    BodyReader reader(body, size);
    uint8_t teamByte = 0;
    uint16_t count = 0;
    if (!reader.Take(teamByte) || !reader.Take(count)) {
        why = "does not hold the fields of a deck";
        return false;
    }
    if (teamByte != 1 && teamByte != 2) {
        why = "holds a deck of team " + std::to_string(teamByte) + ", which is no team";
        return false;
    }
    team = teamByte;
    deck.clear();
    for (uint16_t i = 0; i < count; ++i) {
        std::string card;
        if (!reader.TakeShortText(card) || card.empty()) {
            why = "holds a deck whose card " + std::to_string(i + 1) + " of " + std::to_string(count) +
                  " is not whole";
            return false;
        }
        deck.push_back(std::move(card));
    }
    if (!reader.AtEnd()) {
        why = "holds bytes after the deck's " + std::to_string(count) + " cards";
        return false;
    }
    return true;
}

bool ParseResult(const uint8_t* body, size_t size, JournalResult& result, std::string& why) {
    BodyReader reader(body, size);
    if (!reader.Take(result.winner) || !reader.Take(result.boardDigest) || !reader.AtEnd()) {
        why = "does not hold the fields of a result";
        return false;
    }
    if (result.winner > 2) {
        why = "names team " + std::to_string(result.winner) + " the winner, which is no team";
        return false;
    }
    return true;
}

// ---- the reader --------------------------------------------------------------------

struct FrameView {
    JournalRecordKind kind = JournalRecordKind::Header;
    const uint8_t* body = nullptr;
    size_t size = 0;
    size_t next = 0;  // the offset of the record after it
};

enum class FrameStep { End, Whole, Truncated, Corrupt };

std::string Hex(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

class JournalParser {
public:
    JournalParser(const uint8_t* bytes, size_t size, const std::string& name, const JournalExpectations& expect,
                  JournalReading& reading)
        : bytes(bytes), size(size), name(name), expect(expect), reading(reading) {}

    void Run() {
        if (!ReadMarkAndHeader()) return;
        JournalRecordKind last = JournalRecordKind::Header;
        while (true) {
            FrameView frame;
            std::string why;
            switch (NextFrame(frame, why)) {
                case FrameStep::End:
                    reading.end = reading.journal.result ? JournalEnd::Finished : JournalEnd::Unfinished;
                    return;
                case FrameStep::Truncated: return Truncate(why);
                case FrameStep::Corrupt: return Cut(why);
                case FrameStep::Whole: break;
            }
            if (!JournalRecordMayFollow(last, frame.kind))
                return Cut("is " + JournalRecordWithArticle(frame.kind) + ", which may not follow " +
                           JournalRecordWithArticle(last));
            if (!Take(frame, why)) return Cut(why);
            last = frame.kind;
            ++reading.wholeRecords;
            offset = frame.next;
            reading.stopOffset = offset;
        }
    }

private:
    bool ReadMarkAndHeader() {
        if (size == 0) return Refuse("it is empty");
        const size_t markBytes = std::min(size, sizeof kMark);
        if (std::memcmp(bytes, kMark, markBytes) != 0)
            return Refuse("it is not a journal: it does not begin with the journal mark");
        if (size < kJournalMarkSize) return Refuse(EndsBeforeHeader());
        const uint16_t version = Little<uint16_t>(bytes + sizeof kMark);
        if (version != kJournalFormatVersion && version != kJournalMatchFormatVersion)
            return Refuse("it is of format version " + std::to_string(version) + " and this game reads versions " +
                          std::to_string(kJournalFormatVersion) + " and " + std::to_string(kJournalMatchFormatVersion));
        offset = kJournalMarkSize;
        FrameView frame;
        std::string why;
        switch (NextFrame(frame, why)) {
            case FrameStep::End:
            case FrameStep::Truncated: return Refuse(EndsBeforeHeader());
            case FrameStep::Corrupt: return Refuse("its header record " + why);
            case FrameStep::Whole: break;
        }
        if (frame.kind != JournalRecordKind::Header)
            return Refuse("its first record is " + JournalRecordWithArticle(frame.kind) + ", not the header");
        JournalHeader& header = reading.journal.header;
        if (!ParseHeader(frame.body, frame.size, version, header, why)) return Refuse("its header record " + why);
        if (expect.dataDigest && *expect.dataDigest != header.dataDigest)
            return Refuse("it was written with game data " + Hex(header.dataDigest) + " (Clan Gambit " +
                          header.gameVersion + ") and this game's data is " + Hex(*expect.dataDigest));
        reading.wholeRecords = 1;
        offset = frame.next;
        reading.stopOffset = offset;
        return true;
    }

    std::string EndsBeforeHeader() const {
        return "it ends at byte " + std::to_string(size) + ", before its header is whole";
    }

    FrameStep NextFrame(FrameView& frame, std::string& why) const {
        const size_t remaining = size - offset;
        if (remaining == 0) return FrameStep::End;
        if (remaining < kJournalRecordHeadSize) {
            why = std::to_string(remaining) + " of its " + std::to_string(kJournalRecordHeadSize) + " head bytes";
            return FrameStep::Truncated;
        }
        const uint8_t* head = bytes + offset;
        if (Little<uint16_t>(head + 3) != HeadCheck(head)) {
            why = "has a damaged head";
            return FrameStep::Corrupt;
        }
        if (!KnownKind(head[0])) {
            why = "is of unknown kind " + std::to_string(head[0]);
            return FrameStep::Corrupt;
        }
        const size_t length = Little<uint16_t>(head + 1);
        if (length > kMaxJournalRecordBody) {
            why = "announces " + std::to_string(length) + " bytes, more than a record holds (" +
                  std::to_string(kMaxJournalRecordBody) + ")";
            return FrameStep::Corrupt;
        }
        const size_t total = kJournalRecordHeadSize + length + kJournalRecordCheckSize;
        if (remaining < total) {
            why = std::to_string(remaining) + " of its " + std::to_string(total) + " bytes";
            return FrameStep::Truncated;
        }
        if (Little<uint32_t>(head + total - kJournalRecordCheckSize) != Crc32(head, total - kJournalRecordCheckSize)) {
            why = "does not match its checksum";
            return FrameStep::Corrupt;
        }
        frame.kind = JournalRecordKind(head[0]);
        frame.body = head + kJournalRecordHeadSize;
        frame.size = length;
        frame.next = offset + total;
        return FrameStep::Whole;
    }

    // Puts a record after the header into the journal; false, with why, when it is malformed.
    bool Take(const FrameView& frame, std::string& why) {
        Journal& journal = reading.journal;
        switch (frame.kind) {
            case JournalRecordKind::Header: why = "is a second header"; return false;
            case JournalRecordKind::Deck: {
                int team = 0;
                std::vector<std::string> deck;
                if (!ParseDeck(frame.body, frame.size, team, deck, why)) return false;
                if (journal.decks[size_t(team - 1)]) {
                    why = "is a second deck of team " + std::to_string(team);
                    return false;
                }
                journal.decks[size_t(team - 1)] = std::move(deck);
                return true;
            }
            case JournalRecordKind::Opening:
            case JournalRecordKind::Action: {
                why = MessageProblem(frame.kind, frame.body, frame.size);
                if (!why.empty()) return false;
                auto& list = frame.kind == JournalRecordKind::Opening ? journal.opening : journal.actions;
                list.push_back(JournalMessage{std::vector<uint8_t>(frame.body, frame.body + frame.size)});
                return true;
            }
            case JournalRecordKind::Result: {
                JournalResult result;
                if (!ParseResult(frame.body, frame.size, result, why)) return false;
                journal.result = result;
                return true;
            }
        }
        why = "is of unknown kind";
        return false;
    }

    bool Refuse(const std::string& why) {
        reading.journal = Journal{};
        reading.end = JournalEnd::Refused;
        reading.wholeRecords = 0;
        reading.stopOffset = offset;
        return Warn("Journal " + name + " is refused: " + why + ".");
    }

    void Truncate(const std::string& what) {
        reading.end = JournalEnd::Truncated;
        Warn("Journal " + name + " is cut short at byte " + std::to_string(offset) + ": record " + RecordNumber() +
             " is incomplete (" + what + "); it is read up to there, " + WholeRecords() + ".");
    }

    void Cut(const std::string& why) {
        reading.end = JournalEnd::Corrupt;
        Warn("Journal " + name + " is corrupt at byte " + std::to_string(offset) + ": record " + RecordNumber() + " " +
             why + "; it is cut there, after " + WholeRecords() + ".");
    }

    std::string RecordNumber() const { return std::to_string(reading.wholeRecords + 1); }
    std::string WholeRecords() const {
        return std::to_string(reading.wholeRecords) + (reading.wholeRecords == 1 ? " whole record" : " whole records");
    }

    bool Warn(const std::string& text) {
        reading.problem = text;
        Log(LOG_WARNING, "%s\r\n", text.c_str());
        return false;
    }

    const uint8_t* bytes;
    size_t size;
    const std::string& name;
    const JournalExpectations& expect;
    JournalReading& reading;
    size_t offset = 0;
};

// The whole file, or false with why; nothing beyond kMaxJournalFileSize is read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "it cannot be opened (" + std::string(std::strerror(errno)) + ")";
        return false;
    }
    bytes.clear();
    char block[64 * 1024];
    while (in && bytes.size() <= kMaxJournalFileSize) {
        in.read(block, sizeof block);
        bytes.insert(bytes.end(), block, block + in.gcount());
    }
    if (in.bad()) {
        why = "it cannot be read";
        return false;
    }
    if (bytes.size() > kMaxJournalFileSize) {
        why = "it is larger than " + std::to_string(kMaxJournalFileSize) + " bytes";
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<Bedrock::NetworkMessage> JournalMessage::Decode() const { return DecodeWire(wire.data(), wire.size()); }

std::vector<uint8_t> WireBytes(const Bedrock::NetworkMessage& message) {
    std::vector<uint8_t> wire(1 + Bedrock::kMaxMessagePayload);
    wire[0] = message.id;
    uint8_t* cursor = wire.data() + 1;
    const uint32_t written = message.SerializeTo(cursor);
    wire.resize(1 + std::min<size_t>(written, Bedrock::kMaxMessagePayload));
    return wire;
}

const char* JournalRecordKindName(JournalRecordKind kind) {
    switch (kind) {
        case JournalRecordKind::Header: return "header";
        case JournalRecordKind::Deck: return "deck";
        case JournalRecordKind::Opening: return "opening";
        case JournalRecordKind::Action: return "action";
        case JournalRecordKind::Result: return "result";
    }
    return "unknown";
}

std::string JournalRecordWithArticle(JournalRecordKind kind) {
    const std::string name = JournalRecordKindName(kind);
    return (std::strchr("aeiou", name[0]) ? "an " : "a ") + name + " record";
}

bool JournalRecordMayFollow(JournalRecordKind previous, JournalRecordKind next) {
    switch (next) {
        case JournalRecordKind::Header: return false;
        case JournalRecordKind::Deck:
        case JournalRecordKind::Opening:
            return previous == JournalRecordKind::Header || previous == JournalRecordKind::Deck ||
                   previous == JournalRecordKind::Opening;
        case JournalRecordKind::Action:
        case JournalRecordKind::Result: return previous != JournalRecordKind::Result;
    }
    return false;
}

std::vector<uint8_t> JournalMark(uint16_t version) {
    std::vector<uint8_t> mark(std::begin(kMark), std::end(kMark));
    Put(mark, version);
    return mark;
}

uint16_t JournalFormatVersionOf(const JournalHeader& header) {
    return header.matchId != 0 ? kJournalMatchFormatVersion : kJournalFormatVersion;
}

bool EncodeHeaderRecord(const JournalHeader& header, std::vector<uint8_t>& record, std::string& why) {
    return EncodeHeaderRecord(header, JournalFormatVersionOf(header), record, why);
}

bool EncodeHeaderRecord(const JournalHeader& header, uint16_t version, std::vector<uint8_t>& record,
                        std::string& why) {
    if (header.matchId != 0 && version < kJournalMatchFormatVersion) {
        why = "a header of format version " + std::to_string(version) + " cannot name a match";
        return false;
    }
    std::vector<uint8_t> body;
    PutShortText(body, header.gameVersion);
    Put(body, header.dataDigest);
    Put(body, header.randomSeed);
    Put(body, header.startedAt);
    Put(body, uint8_t(header.sides[0]));
    Put(body, uint8_t(header.sides[1]));
    Put(body, header.computerStrength);
    if (version >= kJournalMatchFormatVersion) Put(body, header.matchId);
    return Frame(JournalRecordKind::Header, body, record, why);
}

bool EncodeDeckRecord(int team, const std::vector<std::string>& deck, std::vector<uint8_t>& record,
                      std::string& why) {
    if (team != 1 && team != 2) {
        why = "team " + std::to_string(team) + " is no team";
        return false;
    }
    if (deck.size() > UINT16_MAX) {
        why = "team " + std::to_string(team) + "'s deck of " + std::to_string(deck.size()) +
              " cards is more than a record holds";
        return false;
    }
    std::vector<uint8_t> body;
    Put(body, uint8_t(team));
    Put(body, uint16_t(deck.size()));
    for (const std::string& card : deck) {
        if (card.empty() || card.size() > kMaxTagLength) {
            why = "the card name \"" + card + "\" of team " + std::to_string(team) + "'s deck does not fit a journal";
            return false;
        }
        PutShortText(body, card);
    }
    return Frame(JournalRecordKind::Deck, body, record, why);
}

bool EncodeMessageRecord(JournalRecordKind kind, const std::vector<uint8_t>& wire, std::vector<uint8_t>& record,
                         std::string& why) {
    if (kind != JournalRecordKind::Opening && kind != JournalRecordKind::Action) {
        why = JournalRecordWithArticle(kind) + " holds no message";
        return false;
    }
    const std::string problem = MessageProblem(kind, wire.data(), wire.size());
    if (!problem.empty()) {
        why = std::string("the ") + JournalRecordKindName(kind) + " record " + problem;
        return false;
    }
    return Frame(kind, wire, record, why);
}

bool EncodeResultRecord(const JournalResult& result, std::vector<uint8_t>& record, std::string& why) {
    if (result.winner > 2) {
        why = "team " + std::to_string(result.winner) + " is no team";
        return false;
    }
    std::vector<uint8_t> body;
    Put(body, result.winner);
    Put(body, result.boardDigest);
    return Frame(JournalRecordKind::Result, body, record, why);
}

bool EncodeJournal(const Journal& journal, std::vector<uint8_t>& bytes, std::string& why) {
    bytes = JournalMark(JournalFormatVersionOf(journal.header));
    std::vector<uint8_t> record;
    auto append = [&](bool encoded) {
        if (encoded) bytes.insert(bytes.end(), record.begin(), record.end());
        return encoded;
    };
    if (!append(EncodeHeaderRecord(journal.header, record, why))) return false;
    for (int team = 1; team <= 2; ++team) {
        const auto& deck = journal.decks[size_t(team - 1)];
        if (deck && !append(EncodeDeckRecord(team, *deck, record, why))) return false;
    }
    for (const JournalMessage& m : journal.opening)
        if (!append(EncodeMessageRecord(JournalRecordKind::Opening, m.wire, record, why))) return false;
    for (const JournalMessage& m : journal.actions)
        if (!append(EncodeMessageRecord(JournalRecordKind::Action, m.wire, record, why))) return false;
    return !journal.result || append(EncodeResultRecord(*journal.result, record, why));
}

JournalReading ReadJournal(const uint8_t* bytes, size_t size, const std::string& name,
                           const JournalExpectations& expectations) {
    JournalReading reading;
    if (bytes == nullptr) size = 0;
    JournalParser(bytes, size, name, expectations, reading).Run();
    return reading;
}

bool ReadJournalFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& why) {
    return ReadWholeFile(path, bytes, why);
}

JournalReading ReadJournalFile(const std::string& path, const JournalExpectations& expectations) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (ReadWholeFile(path, bytes, why)) return ReadJournal(bytes.data(), bytes.size(), path, expectations);
    JournalReading reading;
    reading.problem = "Journal " + path + " is refused: " + why + ".";
    Log(LOG_WARNING, "%s\r\n", reading.problem.c_str());
    return reading;
}

const std::vector<std::string>& RulesDataFiles() {
    // The actions, the cards and decks, the board, and the nine units' definitions.
    static const std::vector<std::string> files = {
        "prototype_actions.xml", "prototype_cards.xml", "level_13x13.xml", "RuneCrystal.xml",
        "RuneGeneral.xml",       "RuneWarrior.xml",     "RuneKnight.xml",  "RuneMage.xml",
        "RuneSorcerer.xml",      "RuneDragon.xml",      "RuneNovaDragon.xml", "RuneIceBlock.xml"};
    return files;
}

uint64_t GameDataDigest(const std::string& xmlFolder) {
    Fnv1a64 digest;
    for (const std::string& file : RulesDataFiles()) {
        digest.Add(file);
        std::ifstream in(xmlFolder + file, std::ios::binary);
        std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        digest.AddNumber(in.bad() || !in.is_open() ? UINT64_MAX : contents.size());
        digest.Add(contents);
    }
    return digest.Value();
}

uint64_t GameDataDigest() { return GameDataDigest(XMLPath("")); }
