// The match journal: its file format, reader, writer and the folder of journals.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "Engine/Checksum.h"
#include "Engine/CommandLine.h"
#include "Engine/Config.h"
#include "Journal.h"
#include "JournalFile.h"
#include "Network/EngineMessages.h"
#include "RuneMessages.h"
#include "core/LogCapture.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr int64_t kStart = 1394010432345;  // 2014-03-05 09:07:12.345 UTC

Bytes FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                std::streamsize(bytes.size()));
}

template <class M>
JournalMessage Wire(const M& message) {
    return JournalMessage{WireBytes(message)};
}

JournalHeader SampleHeader() {
    JournalHeader header;
    header.gameVersion = "1.0.0";
    header.dataDigest = 0x0123456789ABCDEFull;
    header.randomSeed = 20140305;
    header.startedAt = kStart;
    header.sides = {JournalSide::Human, JournalSide::Computer};
    header.computerStrength = 3;
    return header;
}

// A short match: decks, both deployments, the coin toss, a few actions of different
// sizes (the summon with its reserved bytes, the sync of a pawn, an empty end of turn).
Journal SampleJournal() {
    Journal journal;
    journal.header = SampleHeader();
    journal.decks[0] = std::vector<std::string>{"summon_warrior", "haste", "crown_shield"};
    journal.decks[1] = std::vector<std::string>{"summon_mage", "dispel"};
    RuneDeployedMessage deployed;
    deployed.keys = {0x80010203u, 0, 0, 0};
    deployed.columns = {3, 0, 0, 0};
    deployed.rows = {11, 0, 0, 0};
    RuneServerDeployFinalizeMessage finalize;
    finalize.keys = {0x00010204u, 0, 0, 0};
    finalize.columns = {5, 0, 0, 0};
    finalize.rows = {1, 0, 0, 0};
    finalize.allKeys[0] = 0x00010204u;
    finalize.allKeys[1] = 0x80010203u;
    RuneCoinTossMessage toss;
    toss.team = 2;
    journal.opening = {Wire(deployed), Wire(finalize), Wire(toss)};
    RuneMoveMessage move;
    move.column = 4;
    move.row = 9;
    RuneAttackMessage attack;
    attack.targetKey = 0x00010204u;
    RuneSummonMessage summon;
    summon.classIndex = 7;
    summon.column = 2;
    summon.row = 10;
    RuneSyncPawnMessage sync;
    sync.pawnKey = 0x80010203u;
    sync.column = 4;
    sync.row = 9;
    sync.health = 42;
    sync.SetActionPoints(1);
    journal.actions = {Wire(move), Wire(attack), Wire(summon), Wire(sync), Wire(RuneEndTurnMessage())};
    journal.result = JournalResult{2, 0xFEDCBA9876543210ull};
    return journal;
}

Bytes Encoded(const Journal& journal) {
    Bytes bytes;
    std::string why;
    EXPECT_TRUE(EncodeJournal(journal, bytes, why)) << why;
    return bytes;
}

// The byte offset of each record of a journal and the offset after the last.
std::vector<size_t> RecordOffsets(const Bytes& bytes) {
    std::vector<size_t> offsets;
    size_t at = kJournalMarkSize;
    while (at + kJournalRecordHeadSize <= bytes.size()) {
        offsets.push_back(at);
        at += kJournalRecordHeadSize + (bytes[at + 1] | size_t(bytes[at + 2]) << 8) + kJournalRecordCheckSize;
    }
    offsets.push_back(at);
    return offsets;
}

// A record framed as the format says, built independently of the encoder; the head check
// and checksum can be made wrong on purpose.
Bytes Framed(uint8_t kind, const Bytes& body, uint16_t length, bool goodChecksum = true) {
    Bytes record = {kind, uint8_t(length), uint8_t(length >> 8)};
    const uint32_t head = Crc32(record.data(), 3);
    record.push_back(uint8_t(head));
    record.push_back(uint8_t(head >> 8));
    record.insert(record.end(), body.begin(), body.end());
    uint32_t crc = Crc32(record.data(), record.size());
    if (!goodChecksum) crc ^= 1;
    for (int i = 0; i < 4; ++i) record.push_back(uint8_t(crc >> (8 * i)));
    return record;
}
Bytes Framed(JournalRecordKind kind, const Bytes& body) { return Framed(uint8_t(kind), body, uint16_t(body.size())); }

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

bool IsPrefix(const std::vector<JournalMessage>& part, const std::vector<JournalMessage>& whole) {
    return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

Bytes Prefix(const Bytes& bytes, size_t n) { return Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(n)); }

Bytes HeaderBody(const JournalHeader& header, uint8_t side2) {
    Bytes record;
    std::string why;
    EXPECT_TRUE(EncodeHeaderRecord(header, record, why));
    Bytes body(record.begin() + kJournalRecordHeadSize, record.end() - kJournalRecordCheckSize);
    body[body.size() - 2] = side2;
    return body;
}

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "clangambit-journal-XXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern + "/" : "";
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path.empty()) fs::remove_all(path, ignored);
    }
    std::string path;
};

class JournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRuneMessages();
        SetJournalClock([] { return kStart; });
        ASSERT_FALSE(folder.path.empty());
    }
    void TearDown() override { SetJournalClock({}); }

    // The warnings logged since the last Clear.
    std::vector<std::string> Warnings() const {
        std::vector<std::string> warnings;
        for (size_t i = 0; i < log.lines.size(); ++i)
            if (log.channels[i] == LOG_WARNING) warnings.push_back(log.lines[i]);
        return warnings;
    }

    // Writes the sample through the match's interface, as a match records it.
    std::string RecordSample(const Journal& sample) {
        MatchJournal journal;
        EXPECT_TRUE(journal.Begin(sample.header, folder.path, 50));
        for (int team = 1; team <= 2; ++team) journal.RecordDeck(team, *sample.decks[size_t(team - 1)]);
        for (const JournalMessage& m : sample.opening) journal.RecordOpening(*m.Decode());
        for (const JournalMessage& m : sample.actions) journal.RecordMessage(*m.Decode());
        journal.End(*sample.result);
        return journal.Path();
    }

    LogCapture log;
    TempFolder folder;
};

}  // namespace

TEST_F(JournalTest, AWrittenJournalReadsBackAsItWasRecorded) {
    const Journal sample = SampleJournal();
    const std::string path = RecordSample(sample);
    EXPECT_EQ(fs::path(path).filename(), "Journal_20140305_090712_345.cgj");
    EXPECT_EQ(FileBytes(path), Encoded(sample)) << "the writer and the encoder lay out the same bytes";

    const JournalReading reading = ReadJournalFile(path, {sample.header.dataDigest});
    EXPECT_EQ(reading.end, JournalEnd::Finished);
    EXPECT_EQ(reading.journal, sample);
    EXPECT_EQ(reading.wholeRecords, 1 + 2 + 3 + 5 + 1u);
    EXPECT_EQ(reading.stopOffset, FileBytes(path).size());
    EXPECT_EQ(reading.problem, "");
    EXPECT_TRUE(Warnings().empty()) << log.All();
    for (const JournalMessage& m : reading.journal.actions) {
        std::unique_ptr<Bedrock::NetworkMessage> decoded = m.Decode();
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(WireBytes(*decoded), m.wire) << "message " << int(m.Id());
    }
}

// A network match's journal names its match, in format version 2; a journal without a match
// keeps the bytes of version 1, which every earlier game reads.
TEST_F(JournalTest, ANetworkMatchJournalCarriesItsMatchIdInVersionTwo) {
    Journal local = SampleJournal();
    Journal network = SampleJournal();
    network.header.sides = {JournalSide::Human, JournalSide::Network};
    network.header.computerStrength = 0;
    network.header.matchId = 0x8877665544332211ull;
    const Bytes localBytes = Encoded(local);
    const Bytes networkBytes = Encoded(network);
    EXPECT_EQ(localBytes[4], 1);
    EXPECT_EQ(networkBytes[4], 2);
    EXPECT_EQ(networkBytes.size(), localBytes.size() + 8) << "the match id is the only addition";

    const std::string path = RecordSample(network);
    EXPECT_EQ(FileBytes(path), networkBytes) << "the writer marks the version the header needs";
    const JournalReading reading = ReadJournalFile(path, {network.header.dataDigest});
    EXPECT_EQ(reading.end, JournalEnd::Finished);
    EXPECT_EQ(reading.journal, network);
    EXPECT_EQ(reading.journal.header.matchId, 0x8877665544332211ull);
    EXPECT_EQ(ReadJournal(localBytes.data(), localBytes.size(), "local").journal.header.matchId, 0u);

    Bytes record;
    std::string why;
    EXPECT_FALSE(EncodeHeaderRecord(network.header, kJournalFormatVersion, record, why));
    EXPECT_EQ(why, "a header of format version 1 cannot name a match");
    EXPECT_TRUE(Warnings().empty()) << log.All();
}

TEST_F(JournalTest, EveryRecordCanBeReadFromAFreshOpenOnceItsAppendReturns) {
    const Journal sample = SampleJournal();
    JournalWriter writer;
    ASSERT_TRUE(writer.Create(folder.path + "live.cgj", sample.header));
    Journal expected;
    expected.header = sample.header;
    auto check = [&](JournalEnd end) {
        const JournalReading reading = ReadJournalFile(writer.Path());
        EXPECT_EQ(reading.end, end);
        EXPECT_EQ(reading.journal, expected);
        EXPECT_EQ(reading.stopOffset, writer.BytesWritten());
    };
    check(JournalEnd::Unfinished);
    for (int team = 1; team <= 2; ++team) {
        ASSERT_TRUE(writer.AppendDeck(team, *sample.decks[size_t(team - 1)]));
        expected.decks[size_t(team - 1)] = sample.decks[size_t(team - 1)];
        check(JournalEnd::Unfinished);
    }
    for (const JournalMessage& m : sample.opening) {
        ASSERT_TRUE(writer.AppendOpening(*m.Decode()));
        expected.opening.push_back(m);
        check(JournalEnd::Unfinished);
    }
    for (const JournalMessage& m : sample.actions) {
        ASSERT_TRUE(writer.AppendAction(*m.Decode()));
        expected.actions.push_back(m);
        check(JournalEnd::Unfinished);
    }
    ASSERT_TRUE(writer.AppendResult(*sample.result));
    expected.result = sample.result;
    check(JournalEnd::Finished);
    EXPECT_TRUE(Warnings().empty()) << log.All();
}

struct BadJournalCase {
    const char* name;
    std::function<Bytes(const Bytes& good, const std::vector<size_t>& at)> make;
    JournalEnd end;
    size_t wholeRecords;
    const char* problem;  // after "Journal <name> "
};

// The sample's records: 1 header, 2-3 decks, 4-6 opening, 7-11 actions, 12 result.
TEST_F(JournalTest, TruncatedAndCorruptJournalsKeepTheirWholeRecordsAndSayWhereTheyStop) {
    const Bytes good = Encoded(SampleJournal());
    const std::vector<size_t> at = RecordOffsets(good);
    ASSERT_EQ(at.size(), 13u);
    ASSERT_EQ(at.back(), good.size());
    auto flip = [](Bytes bytes, size_t offset, uint8_t bits) {
        bytes[offset] ^= bits;
        return bytes;
    };
    auto replaceRecord = [&](const Bytes& bytes, size_t record, const Bytes& with) {
        Bytes out = Prefix(bytes, at[record - 1]);
        out = Concat(out, with);
        return Concat(out, Bytes(bytes.begin() + std::ptrdiff_t(at[record]), bytes.end()));
    };
    auto insertBefore = [&](const Bytes& bytes, size_t record, const Bytes& with) {
        return Concat(Concat(Prefix(bytes, at[record - 1]), with),
                      Bytes(bytes.begin() + std::ptrdiff_t(at[record - 1]), bytes.end()));
    };
    const Bytes move = WireBytes(RuneMoveMessage());
    using K = JournalRecordKind;
    const std::vector<BadJournalCase> cases = {
        {"empty", [](const Bytes&, auto&) { return Bytes(); }, JournalEnd::Refused, 0, "is refused: it is empty."},
        {"inside the mark", [](const Bytes& g, auto&) { return Prefix(g, 3); }, JournalEnd::Refused, 0,
         "is refused: it ends at byte 3, before its header is whole."},
        {"inside the header", [](const Bytes& g, auto& a) { return Prefix(g, a[1] - 1); }, JournalEnd::Refused, 0,
         "is refused: it ends at byte 43, before its header is whole."},
        {"right after the header", [](const Bytes& g, auto& a) { return Prefix(g, a[1]); }, JournalEnd::Unfinished,
         1, ""},
        {"inside the head of record 3", [](const Bytes& g, auto& a) { return Prefix(g, a[2] + 2); },
         JournalEnd::Truncated, 2,
         "is cut short at byte 90: record 3 is incomplete (2 of its 5 head bytes); it is read up to there, 2 whole "
         "records."},
        {"inside an action", [](const Bytes& g, auto& a) { return Prefix(g, a[9] + 12); }, JournalEnd::Truncated, 9,
         "is cut short at byte 303: record 10 is incomplete (12 of its 27 bytes); it is read up to there, 9 whole "
         "records."},
        {"before the result", [](const Bytes& g, auto& a) { return Prefix(g, a[11]); }, JournalEnd::Unfinished, 11,
         ""},
        {"a bit flipped in an action's payload", [&](const Bytes& g, auto& a) { return flip(g, a[7] + 6, 0x10); },
         JournalEnd::Corrupt, 7,
         "is corrupt at byte 273: record 8 does not match its checksum; it is cut there, after 7 whole records."},
        {"a bit flipped in a length", [&](const Bytes& g, auto& a) { return flip(g, a[4] + 1, 0x02); },
         JournalEnd::Corrupt, 4,
         "is corrupt at byte 155: record 5 has a damaged head; it is cut there, after 4 whole records."},
        {"a wrong length with its head check made to match",
         [&](const Bytes& g, auto&) {
             return replaceRecord(g, 7, Framed(uint8_t(K::Action), move, uint16_t(move.size() + 1)));
         },
         JournalEnd::Corrupt, 6,
         "is corrupt at byte 259: record 7 does not match its checksum; it is cut there, after 6 whole records."},
        {"a length beyond any record",
         [&](const Bytes& g, auto&) { return replaceRecord(g, 7, Framed(uint8_t(K::Action), move, 5000)); },
         JournalEnd::Corrupt, 6,
         "is corrupt at byte 259: record 7 announces 5000 bytes, more than a record holds (4096); it is cut there, "
         "after 6 whole records."},
        {"a record of an unknown kind",
         [&](const Bytes& g, auto&) { return replaceRecord(g, 8, Framed(9, move, uint16_t(move.size()))); },
         JournalEnd::Corrupt, 7,
         "is corrupt at byte 273: record 8 is of unknown kind 9; it is cut there, after 7 whole records."},
        {"an unknown message",
         [&](const Bytes& g, auto&) { return replaceRecord(g, 8, Framed(K::Action, {99, 1, 2, 3, 4})); },
         JournalEnd::Corrupt, 7,
         "is corrupt at byte 273: record 8 names message 99, which is no game message; it is cut there, after 7 "
         "whole records."},
        {"an engine message among the actions",
         [&](const Bytes& g, auto&) {
             return replaceRecord(g, 8, Framed(K::Action, WireBytes(Bedrock::KeepAliveMessage())));
         },
         JournalEnd::Corrupt, 7,
         "is corrupt at byte 273: record 8 names message 250, which is no game message; it is cut there, after 7 "
         "whole records."},
        {"a message short of its payload",
         [&](const Bytes& g, auto&) { return replaceRecord(g, 8, Framed(K::Action, {RuneAttackMessage::kId, 1, 2})); },
         JournalEnd::Corrupt, 7,
         "is corrupt at byte 273: record 8 holds message 3, which does not read as its 2 payload bytes; it is cut "
         "there, after 7 whole records."},
        {"a summon whose reserved bytes are not zero",
         [&](const Bytes& g, auto&) {
             return replaceRecord(g, 8, Framed(K::Action, {RuneSummonMessage::kId, 7, 0, 1, 0, 2, 10}));
         },
         JournalEnd::Corrupt, 7,
         "is corrupt at byte 273: record 8 holds message 4, whose bytes do not read back as they are written; it is "
         "cut there, after 7 whole records."},
        {"an empty message record",
         [&](const Bytes& g, auto&) { return replaceRecord(g, 8, Framed(K::Action, {})); }, JournalEnd::Corrupt, 7,
         "is corrupt at byte 273: record 8 holds no message; it is cut there, after 7 whole records."},
        {"a move in the opening",
         [&](const Bytes& g, auto&) { return replaceRecord(g, 5, Framed(K::Opening, move)); }, JournalEnd::Corrupt, 4,
         "is corrupt at byte 155: record 5 holds message 2, which is not one of the opening's; it is cut there, "
         "after 4 whole records."},
        {"an opening message after an action",
         [&](const Bytes& g, auto&) {
             return insertBefore(g, 9, Framed(K::Opening, WireBytes(RuneCoinTossMessage())));
         },
         JournalEnd::Corrupt, 8,
         "is corrupt at byte 287: record 9 is an opening record, which may not follow an action record; it is cut "
         "there, after 8 whole records."},
        {"an action after the result",
         [&](const Bytes& g, auto&) { return Concat(g, Framed(K::Action, move)); }, JournalEnd::Corrupt, 12,
         "is corrupt at byte 358: record 13 is an action record, which may not follow a result record; it is cut "
         "there, after 12 whole records."},
        {"a second header",
         [&](const Bytes& g, auto& a) {
             return insertBefore(g, 2, Bytes(g.begin() + kJournalMarkSize, g.begin() + std::ptrdiff_t(a[1])));
         },
         JournalEnd::Corrupt, 1,
         "is corrupt at byte 44: record 2 is a header record, which may not follow a header record; it is cut there, "
         "after 1 whole record."},
        {"a second deck of a team",
         [&](const Bytes& g, auto& a) {
             return insertBefore(g, 4, Bytes(g.begin() + std::ptrdiff_t(a[1]), g.begin() + std::ptrdiff_t(a[2])));
         },
         JournalEnd::Corrupt, 3,
         "is corrupt at byte 121: record 4 is a second deck of team 1; it is cut there, after 3 whole records."},
        {"a deck of team 3", [&](const Bytes& g, auto&) { return replaceRecord(g, 3, Framed(K::Deck, {3, 0, 0})); },
         JournalEnd::Corrupt, 2,
         "is corrupt at byte 90: record 3 holds a deck of team 3, which is no team; it is cut there, after 2 whole "
         "records."},
        {"a result naming team 3",
         [&](const Bytes& g, auto&) { return replaceRecord(g, 12, Framed(K::Result, {3, 0, 0, 0, 0, 0, 0, 0, 0})); },
         JournalEnd::Corrupt, 11,
         "is corrupt at byte 340: record 12 names team 3 the winner, which is no team; it is cut there, after 11 "
         "whole records."},
        {"another format version", [&](const Bytes& g, auto&) { return flip(g, 4, 0x05); }, JournalEnd::Refused, 0,
         "is refused: it is of format version 4 and this game reads versions 1 and 2."},
        {"a header of version 1 marked version 2", [&](const Bytes& g, auto&) { return flip(g, 4, 0x03); },
         JournalEnd::Refused, 0, "is refused: its header record does not hold the fields of a header."},
        {"not a journal",
         [](const Bytes&, auto&) { return Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}; },
         JournalEnd::Refused, 0, "is refused: it is not a journal: it does not begin with the journal mark."},
        {"a damaged header", [&](const Bytes& g, auto&) { return flip(g, 12, 0x40); }, JournalEnd::Refused, 0,
         "is refused: its header record does not match its checksum."},
        {"a header naming side 7",
         [&](const Bytes& g, auto&) { return replaceRecord(g, 1, Framed(K::Header, HeaderBody(SampleHeader(), 7))); },
         JournalEnd::Refused, 0, "is refused: its header record names side 7 for team 2, which is no side."},
        {"a deck first",
         [&](const Bytes& g, auto& a) {
             return Concat(JournalMark(), Bytes(g.begin() + std::ptrdiff_t(a[1]), g.end()));
         },
         JournalEnd::Refused, 0, "is refused: its first record is a deck record, not the header."},
    };
    const Journal sample = SampleJournal();
    for (const BadJournalCase& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        const Bytes bytes = c.make(good, at);
        const JournalReading reading = ReadJournal(bytes.data(), bytes.size(), "bad.cgj");
        EXPECT_EQ(reading.end, c.end);
        EXPECT_EQ(reading.wholeRecords, c.wholeRecords);
        const std::string problem = *c.problem ? std::string("Journal bad.cgj ") + c.problem : "";
        EXPECT_EQ(reading.problem, problem);
        if (problem.empty()) EXPECT_TRUE(Warnings().empty()) << log.All();
        else EXPECT_EQ(Warnings(), std::vector<std::string>{problem + "\r\n"});
        if (c.end == JournalEnd::Refused) {
            EXPECT_EQ(reading.journal, Journal());
            continue;
        }
        // What was read whole is the sample's beginning.
        const Journal& j = reading.journal;
        EXPECT_EQ(j.header, sample.header);
        EXPECT_EQ(reading.stopOffset, at[std::min(c.wholeRecords, at.size() - 1)]) << "the records before stay";
        EXPECT_TRUE(IsPrefix(j.opening, sample.opening));
        EXPECT_TRUE(IsPrefix(j.actions, sample.actions));
    }
}

TEST_F(JournalTest, AJournalOfOtherGameDataIsRefusedNamingBothDigests) {
    const Bytes good = Encoded(SampleJournal());
    const JournalReading reading = ReadJournal(good.data(), good.size(), "old.cgj", {0x1111222233334444ull});
    EXPECT_EQ(reading.end, JournalEnd::Refused);
    EXPECT_EQ(reading.problem,
              "Journal old.cgj is refused: it was written with game data 0123456789abcdef (Clan Gambit 1.0.0) and "
              "this game's data is 1111222233334444.");
    EXPECT_EQ(ReadJournal(good.data(), good.size(), "same.cgj", {0x0123456789ABCDEFull}).end, JournalEnd::Finished);
}

TEST_F(JournalTest, AFileThatCannotBeReadOrIsTooLargeIsRefused) {
    const std::string missing = folder.path + "missing.cgj";
    JournalReading reading = ReadJournalFile(missing);
    EXPECT_EQ(reading.end, JournalEnd::Refused);
    EXPECT_EQ(reading.problem, "Journal " + missing + " is refused: it cannot be opened (No such file or directory).");
    const std::string large = folder.path + "large.cgj";
    WriteFile(large, Encoded(SampleJournal()));
    fs::resize_file(large, kMaxJournalFileSize + 1);
    reading = ReadJournalFile(large);
    EXPECT_EQ(reading.end, JournalEnd::Refused);
    EXPECT_EQ(reading.problem, "Journal " + large + " is refused: it is larger than 16777216 bytes.");
    EXPECT_EQ(Warnings().size(), 2u);
    fs::resize_file(large, kMaxJournalFileSize);
    EXPECT_EQ(ReadJournalFile(large).end, JournalEnd::Corrupt) << "as large as allowed: read, and cut at the zeros";
}

// A file cut anywhere is never taken for a damaged one, and keeps exactly the records that
// lie wholly before the cut.
TEST_F(JournalTest, EveryCutOfAJournalReadsAsItsWholeRecordsNeverAsCorrupt) {
    const Bytes good = Encoded(SampleJournal());
    const std::vector<size_t> at = RecordOffsets(good);
    for (size_t n = 0; n <= good.size(); ++n) {
        const JournalReading reading = ReadJournal(good.data(), n, "cut.cgj");
        size_t whole = 0;
        while (whole + 1 < at.size() && at[whole + 1] <= n) ++whole;
        SCOPED_TRACE("cut at " + std::to_string(n));
        ASSERT_NE(reading.end, JournalEnd::Corrupt) << reading.problem;
        if (whole == 0) {
            EXPECT_EQ(reading.end, JournalEnd::Refused);
            continue;
        }
        EXPECT_EQ(reading.wholeRecords, whole);
        EXPECT_EQ(reading.stopOffset, at[whole]);
        const bool atBoundary = n == at[whole];
        EXPECT_EQ(reading.end, !atBoundary             ? JournalEnd::Truncated
                               : n == good.size()      ? JournalEnd::Finished
                                                       : JournalEnd::Unfinished);
    }
}

// Every single flipped bit is found: the journal is refused or cut at the damaged record.
TEST_F(JournalTest, EveryFlippedBitIsFoundAtItsRecord) {
    const Bytes good = Encoded(SampleJournal());
    const std::vector<size_t> at = RecordOffsets(good);
    for (size_t byte = 0; byte < good.size(); ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            Bytes bad = good;
            bad[byte] ^= uint8_t(1 << bit);
            const JournalReading reading = ReadJournal(bad.data(), bad.size(), "flip.cgj");
            SCOPED_TRACE("byte " + std::to_string(byte) + " bit " + std::to_string(bit));
            size_t record = 0;
            while (record + 1 < at.size() && at[record + 1] <= byte) ++record;
            if (byte < at[1]) {
                ASSERT_EQ(reading.end, JournalEnd::Refused);
            } else {
                ASSERT_EQ(reading.end, JournalEnd::Corrupt) << reading.problem;
                EXPECT_EQ(reading.wholeRecords, record);
            }
        }
    }
}

TEST_F(JournalTest, TheWriterRefusesRecordsTheReaderWouldCutAndKeepsTheJournalWhole) {
    const Journal sample = SampleJournal();
    JournalWriter writer;
    ASSERT_TRUE(writer.Create(folder.path + "order.cgj", sample.header));
    ASSERT_TRUE(writer.AppendAction(*sample.actions[0].Decode()));
    log.Clear();
    EXPECT_FALSE(writer.AppendOpening(RuneCoinTossMessage()));
    EXPECT_FALSE(writer.AppendDeck(1, {"haste"}));
    EXPECT_FALSE(writer.AppendAction(Bedrock::KeepAliveMessage()));
    EXPECT_FALSE(writer.AppendDeck(2, {""}));
    const std::string path = writer.Path();
    EXPECT_EQ(Warnings(), (std::vector<std::string>{
                              "Journal " + path + " refuses an opening record after an action record.\r\n",
                              "Journal " + path + " refuses a deck record after an action record.\r\n",
                              "Journal " + path +
                                  " refuses a record: the action record names message 250, which is no game "
                                  "message.\r\n",
                              "Journal " + path +
                                  " refuses a record: the card name \"\" of team 2's deck does not fit a journal.\r\n",
                          }));
    ASSERT_TRUE(writer.AppendResult(*sample.result));
    EXPECT_FALSE(writer.AppendAction(*sample.actions[1].Decode()));
    writer.Close();
    const JournalReading reading = ReadJournalFile(path);
    EXPECT_EQ(reading.end, JournalEnd::Finished);
    EXPECT_EQ(reading.journal.actions, std::vector<JournalMessage>{sample.actions[0]});
}

// A full disk (here the file-size limit) stops the journal at its last whole record: the
// first failed write is one warning, nothing is written after it, the match goes on.
TEST_F(JournalTest, AWriteThatFailsStopsTheJournalAtItsLastWholeRecord) {
    const Journal sample = SampleJournal();
    JournalWriter writer;
    ASSERT_TRUE(writer.Create(folder.path + "full.cgj", sample.header));
    const uint64_t headerBytes = writer.BytesWritten();
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    Bytes firstDeck;
    std::string why;
    ASSERT_TRUE(EncodeDeckRecord(1, *sample.decks[0], firstDeck, why));
    const uint64_t room = headerBytes + firstDeck.size() + 10;  // the first deck and part of the second
    struct rlimit limit = saved;
    limit.rlim_cur = room;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    log.Clear();
    const bool first = writer.AppendDeck(1, *sample.decks[0]);
    const bool second = writer.AppendDeck(2, *sample.decks[1]);
    const bool third = writer.AppendAction(*sample.actions[0].Decode());
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_FALSE(third);
    EXPECT_FALSE(writer.IsOpen());
    const std::string path = folder.path + "full.cgj";
    EXPECT_EQ(Warnings(), std::vector<std::string>{"Journal " + path +
                                                   " cannot be written (File too large); the match goes on without "
                                                   "it.\r\n"});
    EXPECT_EQ(FileBytes(path).size(), room);
    const JournalReading reading = ReadJournalFile(path);
    EXPECT_EQ(reading.end, JournalEnd::Truncated);
    EXPECT_EQ(reading.wholeRecords, 2u);
    EXPECT_EQ(reading.journal.decks[0], sample.decks[0]);
}

// Killed at seeded moments while it writes, a journal always reads as the records whose
// append had returned, maybe one more, and never as corrupt.
TEST_F(JournalTest, AJournalKilledWhileWritingKeepsEveryAppendThatReturned) {
    const Journal sample = SampleJournal();
    std::mt19937 random(20140305);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round));
        const std::string sub = folder.path + "kill" + std::to_string(round) + "/";
        int acknowledged[2];
        ASSERT_EQ(pipe(acknowledged), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives a test that stopped
            close(acknowledged[0]);
            MatchJournal journal;
            if (!journal.Begin(sample.header, sub, 50)) _exit(1);
            for (uint32_t n = 1; n < 1000000; ++n) {
                journal.RecordMessage(*sample.actions[n % sample.actions.size()].Decode());
                if (write(acknowledged[1], &n, sizeof n) != sizeof n) _exit(2);
            }
            _exit(0);
        }
        close(acknowledged[1]);
        // Wait for a seeded number of acknowledged appends, then a seeded pause, then kill.
        const uint32_t wanted = 1 + random() % 40;
        uint32_t last = 0, n = 0;
        while (last < wanted && read(acknowledged[0], &n, sizeof n) == sizeof n) last = n;
        usleep(useconds_t(random() % 3000));
        kill(child, SIGKILL);
        while (read(acknowledged[0], &n, sizeof n) == sizeof n) last = n;
        close(acknowledged[0]);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself";
        const std::vector<std::string> files = ListJournalFiles(sub);
        ASSERT_EQ(files.size(), 1u);
        const JournalReading reading = ReadJournalFile(sub + files[0]);
        ASSERT_TRUE(reading.end == JournalEnd::Unfinished || reading.end == JournalEnd::Truncated) << reading.problem;
        ASSERT_GE(reading.journal.actions.size(), last);
        ASSERT_LE(reading.journal.actions.size(), last + 1);
        for (size_t i = 0; i < reading.journal.actions.size(); ++i)
            ASSERT_EQ(reading.journal.actions[i], sample.actions[(i + 1) % sample.actions.size()]);
    }
}

TEST_F(JournalTest, TheNewestJournalsAreKeptAndNothingElseInTheFolderIsTouched) {
    const std::vector<std::string> older = {"Journal_20140301_000000_000.cgj", "Journal_20140302_000000_000.cgj",
                                            "Journal_20140303_000000_000.cgj", "Journal_20140304_000000_000.cgj",
                                            "Journal_20140305_000000_000.cgj"};
    const std::vector<std::string> strangers = {"notes.txt", "Journal_backup.cgj",
                                                "Journal_20140301_000000_000.cgj.bak"};
    for (const std::string& name : older) WriteFile(folder.path + name, {1});
    for (const std::string& name : strangers) WriteFile(folder.path + name, {1});
    MatchJournal journal;
    ASSERT_TRUE(journal.Begin(SampleHeader(), folder.path, 3));
    const std::string newest = "Journal_20140305_090712_345.cgj";
    EXPECT_EQ(ListJournalFiles(folder.path),
              (std::vector<std::string>{"Journal_20140304_000000_000.cgj", "Journal_20140305_000000_000.cgj", newest}));
    for (const std::string& name : strangers) EXPECT_TRUE(fs::exists(folder.path + name)) << name;
    EXPECT_NE(log.All().find("Removed the old journal " + folder.path + "Journal_20140301_000000_000.cgj.\r\n"),
              std::string::npos);

    // A clock set back names the new journal before the others: it is still the one kept.
    JournalHeader early = SampleHeader();
    early.startedAt = 0;
    MatchJournal second;
    ASSERT_TRUE(second.Begin(early, folder.path, 2));
    EXPECT_EQ(ListJournalFiles(folder.path), (std::vector<std::string>{"Journal_19700101_000000_000.cgj", newest}));
}

TEST_F(JournalTest, MatchesBegunInTheSameMillisecondGetJournalsOfTheirOwnInTimeOrder) {
    MatchJournal first, second;
    ASSERT_TRUE(first.Begin(SampleHeader(), folder.path, 50));
    ASSERT_TRUE(second.Begin(SampleHeader(), folder.path, 50));
    EXPECT_EQ(ListJournalFiles(folder.path),
              (std::vector<std::string>{"Journal_20140305_090712_345.cgj", "Journal_20140305_090712_346.cgj"}));
    EXPECT_EQ(fs::path(second.Path()).filename(), "Journal_20140305_090712_346.cgj");
}

TEST_F(JournalTest, HowManyJournalsAreKeptComesFromTheGameSettings) {
    const std::string ini = folder.path + "DefaultGame.ini";
    EXPECT_EQ(JournalsKept(ini), 50) << "missing";
    const std::vector<std::pair<std::string, int>> cases = {{"7", 7}, {"1", 1}, {"0", 1}, {"-4", 1}, {"200", 200}};
    for (const auto& [text, kept] : cases) {
        std::ofstream(ini) << "[game]\njournalsKept=" << text << "\n";
        EXPECT_EQ(JournalsKept(ini), kept) << text;
    }
}

TEST_F(JournalTest, WithoutAWritableFolderTheMatchGoesOnWithoutAJournal) {
    MatchJournal journal;
    EXPECT_FALSE(journal.Begin(SampleHeader(), "", 50));
    EXPECT_EQ(Warnings(), std::vector<std::string>{"No journal is kept of this match: there is no user folder.\r\n"});
    const std::string file = folder.path + "a-file";
    WriteFile(file, {1});
    log.Clear();
    EXPECT_FALSE(journal.Begin(SampleHeader(), file + "/Journals/", 50));
    ASSERT_EQ(Warnings().size(), 1u);
    const std::string expected = "No journal is kept of this match: the folder " + file + "/Journals/ cannot be made";
    EXPECT_EQ(Warnings()[0].rfind(expected, 0), 0u) << Warnings()[0];
    journal.RecordMessage(RuneEndTurnMessage());
    journal.End(JournalResult{});
    EXPECT_FALSE(journal.Recording());
    EXPECT_EQ(Warnings().size(), 1u) << "the calls of a match without a journal say nothing more";
}

TEST_F(JournalTest, ANewHeaderNamesThisGame) {
    folders.resourceDirectory = std::string(CLANGAMBIT_SOURCE_DIR) + "/Resources/";
    const JournalHeader header = MatchJournal::NewHeader(JournalSide::Network, JournalSide::Human, 0, 77);
    EXPECT_EQ(header.gameVersion, GameVersion());
    EXPECT_EQ(header.dataDigest, GameDataDigest());
    EXPECT_EQ(header.startedAt, kStart);
    EXPECT_EQ(header.randomSeed, 77u);
    EXPECT_EQ(header.sides[0], JournalSide::Network);
    EXPECT_EQ(header.sides[1], JournalSide::Human);
}

TEST_F(JournalTest, TheDataDigestChangesWithAnyRulesFileAndWithNothingElse) {
    const std::string xml = std::string(CLANGAMBIT_SOURCE_DIR) + "/Resources/XML/";
    const std::string copy = folder.path + "XML/";
    fs::create_directories(copy);
    for (const std::string& file : RulesDataFiles()) {
        ASSERT_TRUE(fs::exists(xml + file)) << file << " is not in the game's XML folder";
        fs::copy_file(xml + file, copy + file);
    }
    const uint64_t digest = GameDataDigest(xml);
    EXPECT_EQ(GameDataDigest(copy), digest);
    WriteFile(copy + "MainMenu.xml", {1, 2, 3});
    EXPECT_EQ(GameDataDigest(copy), digest) << "the menu's layout is no rules data";
    for (const std::string& file : RulesDataFiles()) {
        SCOPED_TRACE(file);
        Bytes bytes = FileBytes(copy + file);
        ASSERT_FALSE(bytes.empty());
        Bytes changed = bytes;
        changed[changed.size() / 2] ^= 1;
        WriteFile(copy + file, changed);
        EXPECT_NE(GameDataDigest(copy), digest);
        fs::remove(copy + file);
        EXPECT_NE(GameDataDigest(copy), digest);
        WriteFile(copy + file, bytes);
        EXPECT_EQ(GameDataDigest(copy), digest);
    }
}
