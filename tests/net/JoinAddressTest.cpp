// The lobby's address field: which texts name a host (and which port), which are refused
// and why; the look-up of host names off the frame; the remembered address's setting.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "Engine/IniFile.h"
#include "Network/HostResolver.h"
#include "Network/JoinAddress.h"

using Kind = JoinAddress::Kind;

namespace {

struct GoodCase {
    const char* typed;
    Kind kind;
    const char* host;
    uint16_t port;
};

const GoodCase kGood[] = {
    {"127.0.0.1", Kind::IPv4, "127.0.0.1", 2000},
    {"127.0.0.1:2001", Kind::IPv4, "127.0.0.1", 2001},
    {"  10.0.0.5:65535 ", Kind::IPv4, "10.0.0.5", 65535},
    {"localhost", Kind::HostName, "localhost", 2000},
    {"localhost:1", Kind::HostName, "localhost", 1},
    {"game-box.lan", Kind::HostName, "game-box.lan", 2000},
    {"Game-Box.example.org.:3000", Kind::HostName, "Game-Box.example.org.", 3000},
    {"::1", Kind::IPv6, "::1", 2000},
    {"fe80::1:2", Kind::IPv6, "fe80::1:2", 2000},
    {"[::1]", Kind::IPv6, "::1", 2000},
    {"[::ffff:127.0.0.1]:2002", Kind::IPv6, "::ffff:127.0.0.1", 2002},
};

struct BadCase {
    const char* typed;
    const char* why;
};

const BadCase kBad[] = {
    {"", "type the host's address first"},
    {"   ", "type the host's address first"},
    {"127.0.0.1:", "the port must be a number from 1 to 65535"},
    {"127.0.0.1:0", "the port must be a number from 1 to 65535"},
    {"127.0.0.1:65536", "the port must be a number from 1 to 65535"},
    {"127.0.0.1:20x0", "the port must be a number from 1 to 65535"},
    {"127.0.0.1:-5", "the port must be a number from 1 to 65535"},
    {"localhost:1234567", "the port must be a number from 1 to 65535"},
    {":2000", "the address before the port is missing"},
    {"256.1.1.1", "an IPv4 address is four numbers from 0 to 255"},
    {"10.0.0", "an IPv4 address is four numbers from 0 to 255"},
    {"10..0.1", "an IPv4 address is four numbers from 0 to 255"},
    {"game box", "a host name is letters, digits, hyphens and dots"},
    {"-box.lan", "a host name is letters, digits, hyphens and dots"},
    {"box..lan", "a host name is letters, digits, hyphens and dots"},
    {"b\xc3\xa4r.lan", "a host name is letters, digits, hyphens and dots"},
    {"::1:2000x", "an IPv6 address with a port is written [address]:port"},
    {"1:2:3", "an IPv6 address with a port is written [address]:port"},
    {"[::1", "an IPv6 address in brackets needs its closing bracket"},
    {"[10.0.0.1]:2000", "the text in brackets is not an IPv6 address"},
    {"[::1]2000", "only \":port\" may follow the brackets"},
    {"[::1]:0", "the port must be a number from 1 to 65535"},
};

}  // namespace

TEST(JoinAddress, GoodAddressesNameTheirHostAndPort) {
    for (const GoodCase& c : kGood) {
        JoinAddress address;
        std::string why = "unchanged";
        ASSERT_TRUE(ParseJoinAddress(c.typed, 2000, address, why)) << c.typed << ": " << why;
        EXPECT_EQ(address.kind, c.kind) << c.typed;
        EXPECT_EQ(address.host, c.host) << c.typed;
        EXPECT_EQ(address.port, c.port) << c.typed;
        EXPECT_EQ(why, "") << c.typed;
    }
}

TEST(JoinAddress, BadAddressesSayWhy) {
    for (const BadCase& c : kBad) {
        JoinAddress address;
        address.host = "kept";
        std::string why;
        EXPECT_FALSE(ParseJoinAddress(c.typed, 2000, address, why)) << c.typed;
        EXPECT_EQ(why, c.why) << c.typed;
        EXPECT_EQ(address.host, "kept") << c.typed << ": a refused text leaves the address as it was";
    }
}

TEST(JoinAddress, TextPutsBracketsRoundIPv6) {
    JoinAddress address;
    std::string why;
    ASSERT_TRUE(ParseJoinAddress("::1", 2000, address, why));
    EXPECT_EQ(address.Text(), "[::1]:2000");
    ASSERT_TRUE(ParseJoinAddress("localhost:7", 2000, address, why));
    EXPECT_EQ(address.Text(), "localhost:7");
}

TEST(JoinAddress, IPv4InsideIPv6) {
    EXPECT_EQ(IPv4OfIPv6Literal("::ffff:127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(IPv4OfIPv6Literal("::1"), "");
    EXPECT_EQ(IPv4OfIPv6Literal("not an address"), "");
}

namespace {

HostResolver::Status WaitForLookup(HostResolver& resolver) {
    for (int i = 0; i < 2000 && resolver.Poll() == HostResolver::Status::Resolving; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return resolver.Poll();
}

}  // namespace

TEST(HostResolver, FindsLocalhostWithoutWaitingInStart) {
    HostResolver resolver;
    const auto started = std::chrono::steady_clock::now();
    resolver.Start("localhost");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    ASSERT_EQ(WaitForLookup(resolver), HostResolver::Status::Resolved) << resolver.Problem();
    EXPECT_EQ(resolver.Address().rfind("127.", 0), 0u) << resolver.Address();
}

namespace {

// A name the system would have to ask a name server for is never looked up here: no
// packet of a test leaves the machine. The worker's answer is the test's own.
std::string NoSuchHost(const std::string&, std::string& problem) {
    problem = "no host of that name was found";
    return "";
}

std::string SilentFailure(const std::string&, std::string&) { return ""; }

}  // namespace

TEST(HostResolver, AnUnknownNameFailsWithTheLookupsReason) {
    HostResolver resolver(NoSuchHost);
    resolver.Start("no-such-host.invalid");
    EXPECT_EQ(WaitForLookup(resolver), HostResolver::Status::Failed);
    EXPECT_EQ(resolver.Problem(), "no host of that name was found");
    EXPECT_TRUE(resolver.Address().empty());
}

TEST(HostResolver, ALookupThatFailsWithoutAReasonStillGivesOne) {
    HostResolver resolver(SilentFailure);
    resolver.Start("somewhere");
    EXPECT_EQ(WaitForLookup(resolver), HostResolver::Status::Failed);
    EXPECT_FALSE(resolver.Problem().empty());
}

TEST(HostResolver, ALookupPastItsLimitIsGivenUp) {
    HostResolver resolver;
    resolver.Start("localhost", 0.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Either the look-up beat the limit or it was given up; it never stays Resolving.
    const HostResolver::Status status = resolver.Poll();
    EXPECT_NE(status, HostResolver::Status::Resolving);
    resolver.Forget();
    EXPECT_EQ(resolver.Poll(), HostResolver::Status::Idle);
}

TEST(UserSettings, SettingAKeyKeepsTheRest) {
    struct Case {
        const char* before;
        const char* after;
    } cases[] = {
        {"", "[network]\nlastJoinAddress=10.0.0.5\n"},
        {"[video]\nw=1\n", "[video]\nw=1\n\n[network]\nlastJoinAddress=10.0.0.5\n"},
        {"[network]\nlastJoinAddress=old\nother=2\n", "[network]\nlastJoinAddress=10.0.0.5\nother=2\n"},
        {"[Network]\r\nother=2\r\n\r\n[video]\r\nw=1\r\n",
         "[Network]\nother=2\nlastJoinAddress=10.0.0.5\n\n[video]\nw=1\n"},
    };
    for (const Case& c : cases) {
        const std::string after = Ini::SetProfileStringInText(c.before, "network", "lastJoinAddress", "10.0.0.5");
        EXPECT_EQ(after, c.after) << c.before;
        EXPECT_EQ(Ini::GetProfileStringFromText(after, "network", "lastJoinAddress", ""), "10.0.0.5");
    }
    EXPECT_EQ(Ini::SetProfileStringInText("", "network", "k", "a\nb"), "[network]\nk=a\n");
}
