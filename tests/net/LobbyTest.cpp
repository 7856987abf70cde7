// The lobby's announcements: the 32-byte record, the list of waiting games, and the UDP
// channel over loopback (never the limited broadcast: these tests send on loopback only).
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <string>
#include <vector>

#include "Network/AnnouncementChannel.h"
#include "Network/GameAnnouncement.h"
#include "Network/LocalAddresses.h"
#include "core/LogCapture.h"
#include "net/NetTestSupport.h"

using Bytes = std::vector<uint8_t>;
using Change = WaitingGameList::Change;

namespace {

// Checks the announcements in layers: the encoded record, the list that applies records, and the
// channel that carries them over real sockets. The list tests need no network, since they hand
// records straight to Hear together with the address that counts as the listener's own. The
// channel tests send to loopback and poll Receive with short sleeps and a limited number of tries,
// so a lost packet ends in a failed check and not in a hang.
GameAnnouncement Record(const std::string& address, uint8_t status) {
    GameAnnouncement r;
    r.SetAddress(address);
    r.status = status;
    return r;
}

// Encode writes into memory the caller provides, so the buffer must already have the full record
// size.
Bytes Encoded(const GameAnnouncement& r) {
    Bytes out(GameAnnouncement::kSize);
    r.Encode(out.data());
    return out;
}

// Keeps the list's order, so comparing the result checks the positions of the games as well as
// their presence.
std::vector<std::string> Addresses(const WaitingGameList& list) {
    std::vector<std::string> out;
    for (const GameAnnouncement& g : list.Games()) out.push_back(g.Address());
    return out;
}

// Differs from every other address the list tests announce, so only the test that announces it on
// purpose meets the rule about one's own game.
const char* const kSelf = "10.0.0.9";

}  // namespace

TEST(Announcement, RecordLayoutIsThirtyTwoLittleEndianBytes) {
    const Bytes wire = Encoded(Record("192.168.1.20", GameAnnouncement::kWaiting));
    // Four tag bytes, four zero bytes, then the status at byte 8. The address text starts at byte
    // 9.
    Bytes expected{0x4E, 0x61, 0xBC, 0x00, 0, 0, 0, 0, 1};
    for (char c : std::string("192.168.1.20")) expected.push_back(uint8_t(c));
    // The 9 bytes above and 12 characters make 21, so 11 zeros fill the rest. Comparing all 32
    // also shows that Encode leaves no stray bytes after the text.
    expected.resize(32, 0);
    EXPECT_EQ(wire, expected);
}

TEST(Announcement, ForeignOrMalformedPacketsAreNotRecords) {
    const Bytes good = Encoded(Record("10.1.2.3", 1));
    // Each refused packet but the empty one is the good record with a single thing changed, so a
    // wrong answer points at one check. The address field is bytes 9 to 24; filling all 16 leaves
    // no zero to end the text.
    struct Case {
        const char* what;
        Bytes bytes;
        bool accepted;
    } cases[] = {
        {"the record", good, true},
        {"a longer packet starting with the record", [&] { Bytes b = good; b.push_back(7); return b; }(), true},
        {"31 bytes", Bytes(good.begin(), good.end() - 1), false},
        {"another tag", [&] { Bytes b = good; b[0] ^= 1; return b; }(), false},
        {"second field not zero", [&] { Bytes b = good; b[6] = 1; return b; }(), false},
        {"address without its zero", [&] { Bytes b = good; for (int i = 9; i < 25; ++i) b[i] = '7'; return b; }(),
         false},
        {"nothing", Bytes{}, false},
    };
    for (const Case& c : cases) {
        GameAnnouncement r;
        // The empty case may pass a null pointer with size 0, so Decode has to judge the size
        // before it reads anything.
        EXPECT_EQ(GameAnnouncement::Decode(c.bytes.data(), c.bytes.size(), r), c.accepted) << c.what;
        if (c.accepted) {
            EXPECT_EQ(r.Address(), "10.1.2.3") << c.what;
        }
    }
}

// The field holds 16 bytes, so 15 of the 19 characters stay and the last byte remains zero. Decode
// refuses a field without that zero, so the round trip proves it reached the wire.
TEST(Announcement, AddressLongerThanTheFieldKeepsItsTerminator) {
    GameAnnouncement r;
    r.SetAddress("1234567890123456789");
    EXPECT_EQ(r.Address(), "123456789012345");
    GameAnnouncement back;
    const Bytes wire = Encoded(r);
    EXPECT_TRUE(GameAnnouncement::Decode(wire.data(), wire.size(), back));
}

// The address identifies a game: hearing it again reports None and leaves the list as it was.
TEST(WaitingGames, TwoAnnouncementsOfOneHostGiveOneEntry) {
    WaitingGameList list;
    EXPECT_EQ(list.Hear(Record("10.0.0.1", 1), kSelf), Change::Added);
    EXPECT_EQ(list.Hear(Record("10.0.0.1", 1), kSelf), Change::None);
    EXPECT_EQ(Addresses(list), std::vector<std::string>{"10.0.0.1"});
}

TEST(WaitingGames, CancelRemovesTheGameAndTheOthersKeepTheirOrder) {
    WaitingGameList list;
    for (const char* a : {"10.0.0.1", "10.0.0.2", "10.0.0.3"}) list.Hear(Record(a, 1), kSelf);
    EXPECT_EQ(list.Hear(Record("10.0.0.2", 2), kSelf), Change::Removed);
    EXPECT_EQ(Addresses(list), (std::vector<std::string>{"10.0.0.1", "10.0.0.3"}));
    // A cancellation of a game never listed, or heard twice, changes nothing.
    EXPECT_EQ(list.Hear(Record("10.0.0.2", 2), kSelf), Change::None);
    EXPECT_EQ(list.Hear(Record("10.0.0.7", 2), kSelf), Change::None);
    // The host may announce again later: it comes back at the end.
    EXPECT_EQ(list.Hear(Record("10.0.0.2", 1), kSelf), Change::Added);
    EXPECT_EQ(Addresses(list), (std::vector<std::string>{"10.0.0.1", "10.0.0.3", "10.0.0.2"}));
}

// A broadcast also reaches its sender, so Hear compares each record with the listener's own
// address and reports no change on a match.
TEST(WaitingGames, AHostNeverListsItself) {
    WaitingGameList list;
    EXPECT_EQ(list.Hear(Record(kSelf, 1), kSelf), Change::None);
    EXPECT_TRUE(list.Games().empty());
}

TEST(WaitingGames, StatusBitsDecideBetweenWaitingAndCancelled) {
    struct Case {
        uint8_t status;
        Change change;
    } cases[] = {{0, Change::None}, {1, Change::Added}, {3, Change::Added},  {2, Change::Removed},
                 {4, Change::Added}, {5, Change::Added}, {6, Change::Removed}, {8, Change::None}};
    for (const Case& c : cases) {
        WaitingGameList list;
        if (c.change == Change::Removed) list.Hear(Record("10.0.0.1", 1), kSelf);
        EXPECT_EQ(list.Hear(Record("10.0.0.1", c.status), kSelf), c.change) << int(c.status);
    }
}

// A host whose opponent dropped announces the match it waits for in the bytes that were
// unused; the rest of the record, which every lobby reads, is as before.
TEST(Announcement, ARejoinableMatchCarriesTheLow56BitsOfItsId) {
    GameAnnouncement r = Record("10.0.0.1", GameAnnouncement::kRejoinable);
    r.matchBits = 0x1122334455667788ull & GameAnnouncement::kMatchBitsMask;
    const Bytes wire = Encoded(r);
    Bytes expected = Encoded(Record("10.0.0.1", GameAnnouncement::kRejoinable));
    for (size_t i = 0; i < 7; ++i) expected[25 + i] = uint8_t(0x88 - 0x11 * i);
    EXPECT_EQ(wire, expected);
    GameAnnouncement back;
    ASSERT_TRUE(GameAnnouncement::Decode(wire.data(), wire.size(), back));
    EXPECT_TRUE(back.Rejoinable());
    EXPECT_FALSE(back.Waiting());
    EXPECT_FALSE(back.Cancelled());
    EXPECT_TRUE(back.NamesMatch(0x9922334455667788ull)) << "only the low 56 bits travel";
    EXPECT_FALSE(back.NamesMatch(0x1122334455667789ull));
    EXPECT_FALSE(Record("10.0.0.1", GameAnnouncement::kWaiting).NamesMatch(0));

    // A host listed as waiting that now waits for a rejoin is listed once, as rejoinable.
    WaitingGameList list;
    list.Hear(Record("10.0.0.1", GameAnnouncement::kWaiting), kSelf);
    EXPECT_EQ(list.Hear(back, kSelf), Change::None);
    ASSERT_EQ(list.Games().size(), 1u);
    EXPECT_TRUE(list.Games()[0].NamesMatch(0x1122334455667788ull));
}

TEST(AnnouncementChannel, OnlyTheLimitedBroadcastAlsoGoesToEveryInterface) {
    AnnouncementChannel loop;
    ASSERT_TRUE(loop.Open("127.255.255.255", nettest::FreePort(SOCK_DGRAM)));
    ASSERT_EQ(loop.Destinations().size(), 1u);
    EXPECT_EQ(DottedDecimal(loop.Destinations()[0]), "127.255.255.255");
    // Opened, never sent on: the destinations alone are compared.
    AnnouncementChannel limited;
    ASSERT_TRUE(limited.Open(AnnouncementChannel::kLimitedBroadcast, nettest::FreePort(SOCK_DGRAM)));
    // The limited broadcast comes first and the interface addresses follow in the order they are
    // reported. An interface whose own broadcast is that same address is skipped, so it is not
    // sent to twice.
    std::vector<uint32_t> expected{0xFFFFFFFFu};
    for (uint32_t a : InterfaceBroadcastAddresses())
        if (a != 0xFFFFFFFFu) expected.push_back(a);
    EXPECT_EQ(limited.Destinations(), expected);
}

TEST(AnnouncementChannel, HostHearsItsOwnBroadcastAndDoesNotListIt) {
    // Must exist before Open, whose log line is checked below.
    LogCapture log;
    const uint16_t port = nettest::FreePort(SOCK_DGRAM);
    AnnouncementChannel channel;
    ASSERT_TRUE(channel.Open("127.0.0.1", port));
    EXPECT_NE(log.All().find("Opened UDP socket on port " + std::to_string(port) + ".\r\n"), std::string::npos);
    const GameAnnouncement own = Record("127.0.0.1", GameAnnouncement::kWaiting);
    channel.Broadcast(own);
    // A second address sent between two copies of the host's own shows that the list drops records
    // by address, not by the socket they came from.
    channel.Broadcast(Record("127.0.0.5", GameAnnouncement::kWaiting));
    channel.Broadcast(own);
    GameAnnouncement heard;
    bool isRecord = false;
    WaitingGameList list;
    int records = 0;
    // Receive returns false while nothing is waiting. With 5 ms per empty try the loop gives up
    // after about a second.
    for (int i = 0; i < 200 && records < 3; ++i) {
        if (!channel.Receive(heard, isRecord)) {
            usleep(5000);
            continue;
        }
        ASSERT_TRUE(isRecord);
        ++records;
        // Here the listener's own address is the one in the host's record, so two of the three
        // packets leave no entry.
        list.Hear(heard, "127.0.0.1");
    }
    EXPECT_EQ(records, 3);
    EXPECT_EQ(Addresses(list), std::vector<std::string>{"127.0.0.5"});
    // A foreign packet on the port counts as read but is no record.
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to = nettest::Loopback(port);
    const char junk[] = "not a lobby";
    // Goes through a plain socket because Broadcast takes only records. The text and its final
    // zero are 12 bytes, short of the 32 a record needs.
    sendto(fd, junk, sizeof(junk), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
    close(fd);
    bool read = false;
    for (int i = 0; i < 200 && !read; ++i) {
        // The return value says that a packet was taken, and isRecord says whether it can be used.
        // Callers must check both before they read the record.
        read = channel.Receive(heard, isRecord);
        if (!read) usleep(5000);
    }
    EXPECT_TRUE(read);
    EXPECT_FALSE(isRecord);
    channel.Close();
    EXPECT_NE(log.All().find("Closed UDP socket.\r\n"), std::string::npos);
}

// A record whose address text is no IPv4 address is listed under the address it came from.
TEST(AnnouncementChannel, ARecordWithoutAnIPv4AddressIsHeardAsItsSender) {
    const uint16_t port = nettest::FreePort(SOCK_DGRAM);
    AnnouncementChannel channel;
    ASSERT_TRUE(channel.Open("127.0.0.1", port));
    // The refused texts are empty, control characters, a number above 255, a word and only three
    // parts. The last pair shows that a valid address is kept although the packet came from
    // 127.0.0.1.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "127.0.0.1"},          {"\x01\x07\x1b[2J", "127.0.0.1"}, {"999.1.2.3", "127.0.0.1"},
        {"hello", "127.0.0.1"},     {"1.2.3", "127.0.0.1"},             {"10.0.0.7", "10.0.0.7"},
    };
    for (const auto& [sent, heardAs] : cases) {
        // Each record is received before the next is sent, so an answer cannot be matched with the
        // wrong case.
        channel.Broadcast(Record(sent, GameAnnouncement::kWaiting));
        GameAnnouncement heard;
        bool isRecord = false;
        bool read = false;
        for (int i = 0; i < 400 && !read; ++i) {
            read = channel.Receive(heard, isRecord);
            if (!read) usleep(5000);
        }
        ASSERT_TRUE(read) << heardAs;
        ASSERT_TRUE(isRecord) << heardAs;
        EXPECT_EQ(heard.Address(), heardAs) << "sent \"" << sent << "\"";
    }
    channel.Close();
}

TEST(LocalAddress, IsAnInterfaceAddressAPeerCanReachNeverLoopback) {
    const std::string address = FirstLocalIPv4Address();
    in_addr parsed{};
    // An empty result is accepted, so the test also passes on a machine that has no address to
    // offer.
    if (!address.empty()) {
        ASSERT_EQ(inet_pton(AF_INET, address.c_str(), &parsed), 1) << address;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test; an address with 127 in a later part is not refused.
        EXPECT_NE(address.rfind("127.", 0), 0u) << address;
    }
    // DottedDecimal expects network byte order, hence htonl. The bytes 0A, 00, E7, 01 read as 10,
    // 0, 231, 1.
    EXPECT_EQ(DottedDecimal(htonl(0x0A00E701)), "10.0.231.1");
}
