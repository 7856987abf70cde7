// The rejoin's messages on the wire, the journal carried in pieces, and the rejoining game's
// journal brought up to date from the host's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "JournalFile.h"
#include "JournalSwap.h"
#include "JournalTransfer.h"
#include "Network/MessageStreamDecoder.h"
#include "RejoinMessages.h"
#include "RuneMessages.h"

using Bedrock::MessageStreamDecoder;
using Bedrock::NetworkMessage;
using Bytes = std::vector<uint8_t>;

namespace {

const bool kRegistered = (RegisterRuneMessages(), true);

Bytes Decoded(const Bytes& stream, MessageStreamDecoder::Result& result, std::vector<Bytes>* wires = nullptr) {
    MessageStreamDecoder decoder;
    std::vector<NetworkMessage*> messages;
    result = decoder.Feed(stream.data(), stream.size(), messages);
    Bytes ids;
    for (NetworkMessage* m : messages) {
        ids.push_back(m->id);
        if (wires) wires->push_back(WireBytes(*m));
        delete m;
    }
    return ids;
}

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Sequence(size_t n) {
    Bytes bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = uint8_t(i * 7 + i / 251);
    return bytes;
}

}  // namespace

TEST(RejoinMessages, RequestAndAnswerLayOutTheirFieldsLittleEndian) {
    ASSERT_TRUE(kRegistered);
    RuneRejoinRequestMessage request;
    request.matchId = 0x0102030405060708ull;
    EXPECT_EQ(WireBytes(request), (Bytes{28, 8, 7, 6, 5, 4, 3, 2, 1}));
    RuneRejoinAnswerMessage answer;
    answer.verdict = uint8_t(RejoinVerdict::Accepted);
    answer.journalBytes = 0x00012345;
    EXPECT_EQ(WireBytes(answer), (Bytes{29, 0, 0x45, 0x23, 0x01, 0}));
    RuneJournalPieceMessage piece;
    piece.offset = 2;
    piece.total = 5;
    piece.length = 3;
    piece.data[0] = 'a';
    piece.data[1] = 'b';
    piece.data[2] = 'c';
    EXPECT_EQ(WireBytes(piece), (Bytes{30, 2, 0, 0, 0, 5, 0, 0, 0, 3, 0, 'a', 'b', 'c'}));
}

TEST(RejoinMessages, OnlyKnownVerdictsAreTakenForAnAnswer) {
    for (int v = 0; v < 256; ++v) EXPECT_EQ(KnownRejoinVerdict(uint8_t(v)), v <= 4) << v;
    EXPECT_EQ(RejoinVerdictText(1), "the host waits for another match");
    EXPECT_EQ(RejoinVerdictText(9), "the host answers 9, which this game does not know");
}

// The decoder follows a piece by its length field; a length beyond the piece's room, or
// beyond the largest payload, cannot be followed and the stream is dropped.
TEST(RejoinMessages, APieceIsDecodedByItsLengthAndAnOversizedOneIsRefused) {
    const Bytes keepAlive{0xFA};
    auto pieceWithLength = [](uint16_t length, size_t dataBytes) {
        Bytes wire{30, 0, 0, 0, 0, 0, 0x10, 0, 0, uint8_t(length), uint8_t(length >> 8)};
        wire.resize(wire.size() + dataBytes, 0x5A);
        return wire;
    };
    struct Case {
        const char* name;
        Bytes stream;
        MessageStreamDecoder::Result result;
        Bytes ids;
    };
    const Case cases[] = {
        {"an empty piece", Concat(pieceWithLength(0, 0), keepAlive), MessageStreamDecoder::Result::Ok, {30, 0xFA}},
        {"a full piece", Concat(pieceWithLength(RuneJournalPieceMessage::kCapacity, RuneJournalPieceMessage::kCapacity),
                                keepAlive),
         MessageStreamDecoder::Result::Ok, {30, 0xFA}},
        {"a piece one byte too long",
         Concat(pieceWithLength(RuneJournalPieceMessage::kCapacity + 1, RuneJournalPieceMessage::kCapacity + 1),
                keepAlive),
         MessageStreamDecoder::Result::OversizedMessage, {}},
        {"a piece announcing 65535 bytes", Concat(keepAlive, pieceWithLength(65535, 8)),
         MessageStreamDecoder::Result::OversizedMessage, {0xFA}},
        {"a piece whose length has not arrived", Bytes{0xFA, 30, 0, 0, 0, 0, 0, 0x10, 0, 0, 5},
         MessageStreamDecoder::Result::Ok, {0xFA}},
        {"an identifier after the rejoin's", Bytes{0xFA, 31, 0, 0}, MessageStreamDecoder::Result::UnknownIdentifier,
         {0xFA}},
    };
    for (const Case& c : cases) {
        MessageStreamDecoder::Result result;
        EXPECT_EQ(Decoded(c.stream, result), c.ids) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
    }
    MessageStreamDecoder decoder;
    std::vector<NetworkMessage*> none;
    const Bytes unknown{31};
    decoder.Feed(unknown.data(), unknown.size(), none);
    EXPECT_EQ(decoder.FaultText(), "byte 31 names no message where one was expected");
}

TEST(JournalTransfer, AJournalCutIntoPiecesIsPutBackTogetherThroughTheDecoder) {
    for (size_t size : {size_t(1), size_t(RuneJournalPieceMessage::kCapacity),
                        size_t(RuneJournalPieceMessage::kCapacity) + 1, size_t(40000)}) {
        const Bytes journal = Sequence(size);
        JournalSender sender(journal);
        Bytes stream;
        RuneJournalPieceMessage piece;
        size_t pieces = 0;
        while (sender.NextPiece(piece)) {
            stream = Concat(stream, WireBytes(piece));
            ++pieces;
        }
        EXPECT_EQ(pieces, (size + RuneJournalPieceMessage::kCapacity - 1) / RuneJournalPieceMessage::kCapacity);
        MessageStreamDecoder decoder;
        std::vector<NetworkMessage*> messages;
        // Reads of an odd size cut pieces anywhere.
        for (size_t at = 0; at < stream.size(); at += 777)
            ASSERT_EQ(decoder.Feed(stream.data() + at, std::min<size_t>(777, stream.size() - at), messages),
                      MessageStreamDecoder::Result::Ok);
        JournalReceiver receiver;
        std::string why;
        ASSERT_TRUE(receiver.Start(uint32_t(size), why)) << why;
        for (NetworkMessage* m : messages) {
            auto* received = dynamic_cast<RuneJournalPieceMessage*>(m);
            ASSERT_NE(received, nullptr);
            EXPECT_TRUE(receiver.Take(*received, why)) << why;
            delete m;
        }
        EXPECT_TRUE(receiver.Complete()) << size;
        EXPECT_EQ(receiver.Bytes(), journal) << size;
    }
}

TEST(JournalTransfer, APieceThatDoesNotFollowIsRefusedAndNothingMoreIsTaken) {
    const Bytes journal = Sequence(3000);
    auto piecesOf = [&] {
        std::vector<RuneJournalPieceMessage> pieces;
        JournalSender sender(journal);
        RuneJournalPieceMessage piece;
        while (sender.NextPiece(piece)) pieces.push_back(piece);
        return pieces;
    };
    struct Case {
        const char* name;
        uint32_t announced;
        std::function<void(std::vector<RuneJournalPieceMessage>&)> spoil;
        const char* why;
    };
    const Case cases[] = {
        {"a piece left out", 3000, [](auto& p) { p.erase(p.begin() + 1); },
         "a journal piece starts at byte 2032, not at byte 1016"},
        {"a piece twice", 3000, [](auto& p) { p.insert(p.begin() + 1, p[0]); },
         "a journal piece starts at byte 0, not at byte 1016"},
        {"another total", 3000, [](auto& p) { p[2].total = 4000; },
         "a journal piece names a journal of 4000 bytes, not the 3000 announced"},
        {"a piece past the end", 3000, [](auto& p) { p[2].length = 1000; },
         "a journal piece of 1000 bytes at byte 2032 does not fit the journal"},
        {"an empty piece", 3000, [](auto& p) { p[1].length = 0; },
         "a journal piece of 0 bytes at byte 1016 does not fit the journal"},
        {"a piece after the whole", 3000, [](auto& p) { p.push_back(p.back()); },
         "a journal piece came after the whole journal"},
        {"nothing announced", 0, [](auto&) {}, "the host announces an empty journal"},
        {"too much announced", uint32_t(kMaxTransferredJournalBytes + 1), [](auto&) {},
         "the host announces a journal of 2097153 bytes, more than 2097152"},
    };
    for (const Case& c : cases) {
        std::vector<RuneJournalPieceMessage> pieces = piecesOf();
        c.spoil(pieces);
        JournalReceiver receiver;
        std::string why;
        bool ok = receiver.Start(c.announced, why);
        for (const RuneJournalPieceMessage& piece : pieces) {
            if (!ok) break;
            ok = receiver.Take(piece, why);
        }
        EXPECT_FALSE(ok) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
        EXPECT_FALSE(receiver.Complete()) << c.name;
        EXPECT_TRUE(receiver.Failed()) << c.name;
        EXPECT_FALSE(receiver.Take(pieces.front(), why)) << c.name << ": a failed receiver takes nothing more";
    }
}

namespace {

template <class M>
JournalMessage Wire(const M& message) {
    return JournalMessage{WireBytes(message)};
}

JournalMessage Move(uint16_t column) {
    RuneMoveMessage move;
    move.column = column;
    move.row = 3;
    return Wire(move);
}

JournalMessage Swap(uint8_t team, uint8_t slot) {
    RuneJournalSwapMessage swap;
    swap.team = team;
    swap.slot = slot;
    swap.card = 1;
    return Wire(swap);
}

Journal NetworkJournal(int ownTeam, std::vector<JournalMessage> actions) {
    Journal journal;
    journal.header.matchId = 0xABCDEF;
    journal.header.sides = ownTeam == 1 ? std::array{JournalSide::Human, JournalSide::Network}
                                        : std::array{JournalSide::Network, JournalSide::Human};
    journal.decks[size_t(ownTeam - 1)] = std::vector<std::string>{ownTeam == 1 ? "haste" : "dispel"};
    RuneCoinTossMessage toss;
    toss.team = 1;
    journal.opening = {Wire(toss)};
    journal.actions = std::move(actions);
    return journal;
}

}  // namespace

// The client's journal stops where it was cut off; the host's goes on. The client's swaps
// stay where it made them, the host's (whose hand the client never saw) are left out.
TEST(JournalTransfer, TheRejoiningJournalTakesTheHostsActionsAndKeepsItsOwnSwaps) {
    const JournalMessage end = Wire(RuneEndTurnMessage());
    const Journal host = NetworkJournal(1, {Move(1), Swap(1, 0), end, Move(2), end, Move(3), Swap(1, 2), end, Move(4)});
    struct Case {
        const char* name;
        std::vector<JournalMessage> own;
        std::vector<JournalMessage> merged;
        const char* why;
    };
    const Case cases[] = {
        {"nothing played yet", {}, {Move(1), end, Move(2), end, Move(3), end, Move(4)}, ""},
        {"cut off after its own swap", {Move(1), end, Swap(2, 1), Move(2)},
         {Move(1), end, Swap(2, 1), Move(2), end, Move(3), end, Move(4)}, ""},
        {"cut off with a swap the host never heard of", {Move(1), end, Move(2), end, Move(3), end, Move(4), Swap(2, 0)},
         {Move(1), end, Move(2), end, Move(3), end, Move(4), Swap(2, 0)}, ""},
        {"an action the host does not have", {Move(1), end, Move(9)}, {}, "this game's action 3 is not in the host's journal"},
    };
    for (const Case& c : cases) {
        Journal merged;
        std::string why;
        const bool ok = MergeRejoinedJournal(NetworkJournal(2, c.own), host, merged, why);
        EXPECT_EQ(ok, std::string(c.why).empty()) << c.name << ": " << why;
        EXPECT_EQ(why, c.why) << c.name;
        if (!ok) continue;
        EXPECT_EQ(merged.actions, c.merged) << c.name;
        EXPECT_EQ(merged.header.sides[1], JournalSide::Human) << "the merged journal is the rejoining game's own";
        EXPECT_EQ(merged.decks[1], (std::vector<std::string>{"dispel"}));
    }
    Journal other = NetworkJournal(2, {});
    other.header.matchId = 0x123;
    Journal merged;
    std::string why;
    EXPECT_FALSE(MergeRejoinedJournal(other, host, merged, why));
    EXPECT_EQ(why, "the host's journal is of another match");
    EXPECT_FALSE(MergeRejoinedJournal(NetworkJournal(1, {}), host, merged, why));
    EXPECT_EQ(why, "the two journals do not play opposite sides of a network match");
}

namespace {

struct JournalFolder {
    JournalFolder() {
        char pattern[] = "/tmp/clangambit-rejoin-XXXXXX";
        path = mkdtemp(pattern) ? std::string(pattern) + "/" : "";
    }
    ~JournalFolder() {
        for (const std::string& name : ListJournalFiles(path)) std::remove((path + name).c_str());
        rmdir(path.c_str());
    }
    // Writes a journal with this header and the given result under a name of the time.
    std::string Write(const JournalHeader& header, int64_t startedAt, bool finished) {
        Journal journal;
        journal.header = header;
        journal.header.startedAt = startedAt;
        if (finished) journal.result = JournalResult{1, 0};
        Bytes bytes;
        std::string why;
        EXPECT_TRUE(EncodeJournal(journal, bytes, why)) << why;
        const std::string file = path + JournalFileName(startedAt);
        FILE* out = std::fopen(file.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
        return file;
    }
    std::string path;
};

JournalHeader HeaderOf(JournalSide team1, JournalSide team2, uint64_t matchId) {
    JournalHeader header;
    header.gameVersion = "test";
    header.sides = {team1, team2};
    header.matchId = matchId;
    return header;
}

}  // namespace

// Only the newest journal counts, and only a client's unfinished journal of a network match
// written to a moment ago: any other is no match this game can ask a host for.
TEST(JournalTransfer, TheMatchToRejoinIsTheNewestUnfinishedJournalOfAClient) {
    const JournalHeader client = HeaderOf(JournalSide::Network, JournalSide::Human, 0x77);
    struct Case {
        const char* name;
        JournalHeader newest;
        bool finished;
        double maxAge;
        bool found;
    };
    const Case cases[] = {
        {"a client's cut-off match", client, false, 60, true},
        {"a client's finished match", client, true, 60, false},
        {"the host's match", HeaderOf(JournalSide::Human, JournalSide::Network, 0x77), false, 60, false},
        {"a match on one machine", HeaderOf(JournalSide::Human, JournalSide::Computer, 0), false, 60, false},
        {"a network match without an id", HeaderOf(JournalSide::Network, JournalSide::Human, 0), false, 60, false},
        {"a cut-off match the host no longer waits for", client, false, -1, false},
    };
    for (const Case& c : cases) {
        JournalFolder folder;
        ASSERT_FALSE(folder.path.empty());
        folder.Write(client, 1000, false);  // an older cut-off match never counts
        const std::string newest = folder.Write(c.newest, 2000, c.finished);
        const std::optional<RejoinableMatch> match = FindRejoinableMatch(folder.path, c.maxAge);
        EXPECT_EQ(match.has_value(), c.found) << c.name;
        if (!match) continue;
        EXPECT_EQ(match->journalPath, newest) << c.name;
        EXPECT_EQ(match->matchId, 0x77u) << c.name;
    }
    EXPECT_FALSE(FindRejoinableMatch("/nonexistent/clangambit/", 60));
}
