#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Network/EngineMessages.h"
#include "RuneMessages.h"
#include "core/LogCapture.h"

using Bedrock::NetworkMessage;
using Bytes = std::vector<uint8_t>;

namespace {

// The program registers the game's messages at start-up; so does this test.
const bool kGameMessagesRegistered = (RegisterRuneMessages(), true);

// The message's identifier byte followed by its payload, as the session sends it.
Bytes WireBytes(const NetworkMessage& m) {
    // Reserves room for the largest payload, then trims to the count that SerializeTo returns. The
    // cursor is passed by reference and must advance by that same count.
    Bytes out(1 + Bedrock::kMaxMessagePayload);
    out[0] = m.id;
    uint8_t* cursor = out.data() + 1;
    uint32_t n = m.SerializeTo(cursor);
    EXPECT_EQ(cursor, out.data() + 1 + n) << "cursor must move by the count written";
    out.resize(1 + n);
    return out;
}

// Returns null for an unregistered identifier, a refused payload or bytes left over after reading,
// so a successful decode also proves that the length matched. The wire must hold at least the
// identifier, since at(0) throws on an empty vector.
std::unique_ptr<NetworkMessage> Decode(const Bytes& wire) {
    std::unique_ptr<NetworkMessage> m(Bedrock::ConstructMessage(wire.at(0)));
    if (!m) return m;
    const uint8_t* cursor = wire.data() + 1;
    const uint8_t* end = wire.data() + wire.size();
    if (!m->SerializeFrom(cursor, end) || cursor != end) return nullptr;
    return m;
}

template <class T>
T* As(const std::unique_ptr<NetworkMessage>& m) {
    // Gives null when the decoded message has another type. The pointer is borrowed; the
    // unique_ptr keeps ownership.
    return dynamic_cast<T*>(m.get());
}

}  // namespace

TEST(MessageTable, EveryIdentifierOfTheGameIsRegisteredAndNoOther) {
    EXPECT_EQ(Bedrock::RegisteredMessageCount(), 37);
    for (int id = 0; id < 256; ++id) {
        bool expected = (id >= 1 && id <= 30) || id >= 0xF9;
        std::unique_ptr<NetworkMessage> m(Bedrock::ConstructMessage(uint8_t(id)));
        ASSERT_EQ(m != nullptr, expected) << "id " << id;
        if (!m) continue;
        EXPECT_EQ(m->id, id);
    }
}

struct SizeCase {
    uint8_t id;
    size_t payload;
};

TEST(MessageTable, EveryMessageWritesItsPayloadSizeWithDefaults) {
    const SizeCase cases[] = {
        {1, 1},  {2, 4},  {3, 4},   {4, 6},  {5, 0},  {6, 24}, {7, 80}, {8, 0},  {9, 12},
        {10, 4}, {11, 8}, {12, 20}, {13, 12}, {14, 4}, {15, 16}, {16, 0}, {17, 20}, {18, 12},
        {19, 12}, {20, 4}, {21, 9}, {22, 4}, {23, 4}, {24, 4}, {25, 4}, {26, 17}, {27, 4},
        {28, 8}, {29, 5},
        {0xF9, 0}, {0xFA, 0}, {0xFB, 0}, {0xFC, 32}, {0xFD, 0}, {0xFE, 2}, {0xFF, 2},
    };
    for (const SizeCase& c : cases) {
        std::unique_ptr<NetworkMessage> m(Bedrock::ConstructMessage(c.id));
        ASSERT_TRUE(m) << int(c.id);
        Bytes wire = WireBytes(*m);
        EXPECT_EQ(wire.size(), 1 + c.payload) << "id " << int(c.id);
        // Every payload decodes from its own bytes, and one byte short is refused.
        EXPECT_TRUE(Decode(wire)) << "id " << int(c.id);
        if (c.payload > 0) {
            Bytes shortWire(wire.begin(), wire.end() - 1);
            std::unique_ptr<NetworkMessage> again(Bedrock::ConstructMessage(c.id));
            const uint8_t* cursor = shortWire.data() + 1;
            EXPECT_FALSE(again->SerializeFrom(cursor, shortWire.data() + shortWire.size())) << int(c.id);
            EXPECT_EQ(cursor, shortWire.data() + 1) << "a refused payload leaves the cursor";
        }
    }
}

// The length counts the terminating zero, so "hi" has length 3, sent low byte first as 03 00.
// Identifier, length and text make 1 + 2 + 3 = 6 bytes.
TEST(EngineMessages, StringHiIsSixBytes) {
    Bedrock::StringMessage m;
    m.SetText("hi");
    EXPECT_EQ(m.length, 3);
    EXPECT_EQ(WireBytes(m), (Bytes{0xFE, 0x03, 0x00, 'h', 'i', 0x00}));
    auto back = Decode(WireBytes(m));
    ASSERT_TRUE(back);
    EXPECT_EQ(As<Bedrock::StringMessage>(back)->Text(), "hi");
}

TEST(EngineMessages, EmptyMessagesAreOneByte) {
    EXPECT_EQ(WireBytes(Bedrock::KeepAliveMessage()), Bytes{0xFA});
    EXPECT_EQ(WireBytes(Bedrock::DisconnectMessage()), Bytes{0xF9});
    EXPECT_EQ(WireBytes(Bedrock::RestartStateMessage()), Bytes{0xFB});
    EXPECT_EQ(WireBytes(Bedrock::DestroyObjectMessage()), Bytes{0xFD});
}

TEST(EngineMessages, CreateObjectLayout) {
    Bedrock::CreateObjectMessage m;
    m.value = 0x01020304;
    m.position[0] = 1.0f;
    Bytes wire = WireBytes(m);
    ASSERT_EQ(wire.size(), 33u);
    EXPECT_EQ(wire[0], 0xFC);
    // Integers and floats go low byte first: 1.0f is 0x3F800000 and is sent as 00 00 80 3F. The
    // value takes bytes 1 to 4 and the position bytes 5 to 16, so the orientation starts at 17.
    EXPECT_EQ((Bytes(wire.begin() + 1, wire.begin() + 9)), (Bytes{4, 3, 2, 1, 0x00, 0x00, 0x80, 0x3F}));
    // Default orientation w = 1 comes first of the four.
    EXPECT_EQ((Bytes(wire.begin() + 17, wire.begin() + 21)), (Bytes{0x00, 0x00, 0x80, 0x3F}));
}

// The length bytes 10 04 mean 0x0410 = 1040, which is 16 more than the data area holds. The excess
// is dropped, but the cursor must still pass all 1040 bytes; otherwise those 16 would be taken for
// the next message.
TEST(EngineMessages, OversizedLengthKeepsOnlyTheDataAreaAndStaysInStep) {
    LogCapture log;
    Bytes wire{0xFF, 0x10, 0x04};  // 1040 bytes announced
    for (int i = 0; i < 1040; ++i) wire.push_back(uint8_t(i));
    wire.push_back(0xFA);  // the next message in the stream
    Bedrock::RawDataMessage m;
    const uint8_t* cursor = wire.data() + 1;
    ASSERT_TRUE(m.SerializeFrom(cursor, wire.data() + wire.size()));
    EXPECT_EQ(m.length, 1024);
    EXPECT_EQ(m.data[1023], uint8_t(1023));
    EXPECT_EQ(*cursor, 0xFA);
    EXPECT_NE(log.All().find("keeping the first 1024"), std::string::npos);
}

TEST(EngineMessages, TruncatedVariableDataIsRefused) {
    // In turn: no length at all, half of the two-byte length, and a length of 5 followed by just
    // two bytes.
    const Bytes cases[] = {{}, {0x05}, {0x05, 0x00, 'a', 'b'}};
    for (const Bytes& payload : cases) {
        Bedrock::StringMessage m;
        const uint8_t* cursor = payload.data();
        EXPECT_FALSE(m.SerializeFrom(cursor, payload.data() + payload.size()));
        EXPECT_EQ(cursor, payload.data());
    }
}

// The terminator counts towards the 1024-byte data area, so 2000 characters shrink to 1023 plus
// the zero.
TEST(EngineMessages, LongChatTextIsCutToTheDataArea) {
    LogCapture log;
    Bedrock::StringMessage m;
    m.SetText(std::string(2000, 'x'));
    EXPECT_EQ(m.length, 1024);
    EXPECT_EQ(m.Text().size(), 1023u);
    EXPECT_EQ(WireBytes(m).size(), 1u + 2 + 1024);
}

// All three announced bytes are text with no zero among them, so Text() has to stop at the length
// instead of searching for a terminator.
TEST(EngineMessages, StringWithoutTerminatorReadsOnlyItsLength) {
    Bytes payload{0x03, 0x00, 'a', 'b', 'c'};
    Bedrock::StringMessage m;
    const uint8_t* cursor = payload.data();
    ASSERT_TRUE(m.SerializeFrom(cursor, payload.data() + payload.size()));
    EXPECT_EQ(m.Text(), "abc");
}

// Action points travel in one byte: 300 is 256 + 44, so 44 is sent and the receiver cannot recover
// 300. The row -1 becomes four FF bytes and must come back as -1.
TEST(GameMessages, SyncPawnCarriesTheLowEightBitsOfActionPoints) {
    RuneSyncPawnMessage m;
    m.pawnKey = 0x8000000Cu;
    m.column = 3;
    m.row = -1;
    m.health = 250;
    m.SetActionPoints(300);
    Bytes wire = WireBytes(m);
    EXPECT_EQ(wire, (Bytes{26, 0x0C, 0, 0, 0x80, 3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 250, 0, 0, 0, 44}));
    auto back = Decode(wire);
    ASSERT_TRUE(back);
    EXPECT_EQ(As<RuneSyncPawnMessage>(back)->actionPoints, 44);
    EXPECT_EQ(As<RuneSyncPawnMessage>(back)->row, -1);
}

// The class index 0x0112 is sent as 12 01, followed by two reserved zero bytes and one byte each
// for column and row. Overwriting the reserved bytes must not alter any decoded field.
TEST(GameMessages, SummonKeepsItsFieldsAndIgnoresTheReservedBytes) {
    RuneSummonMessage m;
    m.classIndex = 0x0112;
    m.column = 7;
    m.row = 10;
    Bytes wire = WireBytes(m);
    EXPECT_EQ(wire, (Bytes{4, 0x12, 0x01, 0, 0, 7, 10}));
    wire[3] = 0xAB;
    wire[4] = 0xCD;
    auto back = Decode(wire);
    ASSERT_TRUE(back);
    RuneSummonMessage* s = As<RuneSummonMessage>(back);
    EXPECT_EQ(s->classIndex, 0x0112);
    EXPECT_EQ(s->column, 7);
    EXPECT_EQ(s->row, 10);
}

// Field widths differ between messages: a move sends column and row in two bytes each, a teleport
// in four. A column of 0x0102 shows the byte order, which a small number would not.
TEST(GameMessages, FixedLayoutsByteForByte) {
    RuneMoveMessage move;
    move.column = 0x0102;
    move.row = 5;
    EXPECT_EQ(WireBytes(move), (Bytes{2, 0x02, 0x01, 5, 0}));

    RuneAttackMessage attack;
    attack.targetKey = 0x800C0001u;
    EXPECT_EQ(WireBytes(attack), (Bytes{3, 0x01, 0x00, 0x0C, 0x80}));

    RuneBuffMessage buff;
    // Checks the defaults: team 0, buff type -1 as four FF bytes, and not played as a card.
    EXPECT_EQ(WireBytes(buff), (Bytes{21, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0}));
    buff.team = 2;
    buff.buffType = 1;
    buff.playedAsCard = 1;
    EXPECT_EQ(WireBytes(buff), (Bytes{21, 2, 0, 0, 0, 1, 0, 0, 0, 1}));

    RuneStartGameMessage start;
    EXPECT_EQ(WireBytes(start), (Bytes{1, 255}));

    RuneTeleportMessage teleport;
    teleport.pawnKey = 1;
    teleport.column = 2;
    teleport.row = 3;
    EXPECT_EQ(WireBytes(teleport), (Bytes{13, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}));

    RuneWingStrikeMessage wing;
    wing.targetKeys = {1, 2, 3, 4};
    Bytes w = WireBytes(wing);
    ASSERT_EQ(w.size(), 17u);
    EXPECT_EQ(w[1], 1);
    // Keys take four bytes each, so the fourth starts at 1 + 3 * 4 = 13.
    EXPECT_EQ(w[13], 4);

    RuneCoinTossMessage coin;
    coin.team = 2;
    EXPECT_EQ(WireBytes(coin), (Bytes{27, 2, 0, 0, 0}));

    EXPECT_EQ(WireBytes(RuneEndTurnMessage()), Bytes{5});
    EXPECT_EQ(WireBytes(RuneGuardianMessage()), Bytes{16});
}

// Columns and rows take one byte per unit here, so four of each fill bytes 17 to 24. The fourteen
// keys of four bytes then run from 25 to the end, 25 + 56 = 81.
TEST(GameMessages, DeploymentMessagesRoundTrip) {
    RuneServerDeployFinalizeMessage m;
    m.keys = {11, 12, 0, 0};
    m.columns = {4, 5, 0, 0};
    m.rows = {10, 10, 0, 0};
    for (uint32_t i = 0; i < 14; ++i) m.allKeys[i] = 100 + i;
    Bytes wire = WireBytes(m);
    ASSERT_EQ(wire.size(), 81u);
    EXPECT_EQ(wire[17], 4);   // columns follow the 16 key bytes
    EXPECT_EQ(wire[21], 10);  // rows follow the columns
    EXPECT_EQ(wire[25], 100); // all keys follow the rows
    auto back = Decode(wire);
    ASSERT_TRUE(back);
    EXPECT_EQ(As<RuneServerDeployFinalizeMessage>(back)->allKeys[13], 113u);
    EXPECT_EQ(As<RuneServerDeployFinalizeMessage>(back)->rows[1], 10);

    RuneDeployedMessage d;
    EXPECT_EQ(WireBytes(d).size(), 25u);
}

// A message type that overrides neither function writes zero bytes and logs a warning instead of
// failing to build. The texts are matched exactly, spelling and line ending included, so rewording
// them means changing both places.
TEST(GameMessages, BaseStubsWarn) {
    LogCapture log;
    Bedrock::NetworkMessage bare;
    uint8_t buffer[4];
    uint8_t* out = buffer;
    EXPECT_EQ(bare.SerializeTo(out), 0u);
    const uint8_t* in = buffer;
    bare.SerializeFrom(in, buffer + 4);
    EXPECT_NE(log.All().find("Base NetworkMessage SerializeTo() function not overriden. Did you forget const?\r\n"),
              std::string::npos);
    EXPECT_NE(log.All().find("Base NetworkMessage SerializeFrom() function not overriden.\r\n"), std::string::npos);
    EXPECT_EQ(log.channels.at(0), unsigned(LOG_WARNING));
}
