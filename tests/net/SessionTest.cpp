// Two sessions of one process joined over loopback, or a session and a plain socket that
// decides exactly which bytes arrive when.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "Network/EngineMessages.h"
#include "Network/Session.h"
#include "RuneMessages.h"
#include "core/LogCapture.h"
#include "net/NetTestSupport.h"

using Bedrock::NetworkMessage;
using Bytes = std::vector<uint8_t>;

namespace {

// Session time is what the caller passes to Service, not clock time, so a loop of many calls adds
// up little of it and a time-out test can spend whole seconds in a few calls.
constexpr double kFrame = 1.0 / 60;

// Matches do not overlap, because the search resumes behind the last one. part must not be empty:
// the search would then stay at the same place and the loop would not end.
size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// Takes the messages of the session's latest service so the next one does not free them.
struct Inbox {
    std::vector<std::unique_ptr<NetworkMessage>> messages;
    // Ownership passes here: each raw pointer goes into a unique_ptr in order of arrival, and the
    // return value is the number taken from this one service, not the total held.
    size_t Take(NetworkSession& s) {
        const size_t n = s.receivedMessages.size();
        for (NetworkMessage* m : s.receivedMessages) messages.emplace_back(m);
        // Without this the session's list would still point to messages that the inbox now
        // deletes.
        s.receivedMessages.clear();
        return n;
    }
    template <class T>
    T* At(size_t i) const {
        // Null stands both for an index past the end and for a message of another type, so a test
        // asserts on the result before it reads a field.
        return i < messages.size() ? dynamic_cast<T*>(messages[i].get()) : nullptr;
    }
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (const auto& m : messages) ids.push_back(m->id);
        return ids;
    }
};

// Services s until at least count messages have come in (or 2 s of tries).
void ReceiveAtLeast(NetworkSession& s, Inbox& inbox, size_t count) {
    // The count covers messages the inbox already held, so a caller that took some earlier passes
    // the full total. On giving up it reports nothing; the caller's assertions show the shortfall.
    for (int i = 0; i < 2000 && inbox.messages.size() < count; ++i) {
        s.Service(kFrame);
        inbox.Take(s);
    }
}

// bytes is compared with the session's running total, not with what arrives during this call; on a
// session that has already received something the caller adds the earlier total. Waiting on bytes
// rather than messages lets a test stop while a message is still incomplete.
void ServiceUntilBytes(NetworkSession& s, Inbox& inbox, int32_t bytes) {
    for (int i = 0; i < 2000 && s.bytesReceived < bytes; ++i) {
        s.Service(kFrame);
        inbox.Take(s);
    }
}

struct SessionPair {
    NetworkSession host, client;
    // One thread drives both sides. The host has to be serviced first so that its socket is
    // listening; the system can then complete the client's connection before the host accepts it,
    // and the loop services both until each reports its connected state.
    bool Join() {
        host.port = client.port = nettest::FreePort();
        host.requestedSessionState = Listening;
        host.Service(kFrame);
        if (host.sessionState != Listening || !client.Connect("127.0.0.1")) return false;
        for (int i = 0; i < 500 && !(host.sessionState == HostConnected && client.sessionState == ClientConnected);
             ++i) {
            host.Service(kFrame);
            client.Service(kFrame);
        }
        return host.sessionState == HostConnected && client.sessionState == ClientConnected;
    }
};

// A session connected as client to a plain socket of the test.
struct RawHost {
    NetworkSession client;
    int listener = -1;
    int peer = -1;
    // The listener exists before Connect is called, so the connection can complete while nobody
    // has accepted it yet. Accepting afterwards yields peer, the end whose bytes the test writes
    // and reads by hand.
    bool Join() {
        client.port = nettest::FreePort();
        listener = nettest::Listen(client.port);
        if (listener < 0 || !client.Connect("127.0.0.1")) return false;
        peer = nettest::Accept(listener);
        client.Service(kFrame);
        return peer >= 0 && client.sessionState == ClientConnected;
    }
    // Resetting peer to -1 makes a second call harmless. A test may close the peer itself and the
    // destructor calls this again; closing the old number twice could hit a descriptor that has
    // since been reused.
    void ClosePeer() {
        if (peer >= 0) close(peer);
        peer = -1;
    }
    ~RawHost() {
        ClosePeer();
        if (listener >= 0) close(listener);
        client.CloseAll();
    }
};

// Every field is derived from key, so ExpectSync can check a whole message from that one number:
// key 77 gives column 12, row 5, health 177 and 77 action points. The message is already queued
// when CreateMessage returns it, so the fields must be filled in before the next SendNow or
// Service. The caller must not delete it.
RuneSyncPawnMessage* QueueSync(NetworkSession& s, uint32_t key) {
    auto* sync = dynamic_cast<RuneSyncPawnMessage*>(s.CreateMessage(RuneSyncPawnMessage::kId));
    sync->pawnKey = key;
    sync->column = int32_t(key % 13);
    sync->row = int32_t(key / 13 % 13);
    sync->health = int32_t(100 + key);
    sync->SetActionPoints(int(key));
    return sync;
}

void ExpectSync(const RuneSyncPawnMessage* sync, uint32_t key) {
    // This ends only the helper, not the calling test. It keeps the lines below from reading
    // through null when At found no message of this type.
    ASSERT_NE(sync, nullptr) << "key " << key;
    EXPECT_EQ(sync->pawnKey, key);
    EXPECT_EQ(sync->column, int32_t(key % 13));
    EXPECT_EQ(sync->row, int32_t(key / 13 % 13));
    EXPECT_EQ(sync->health, int32_t(100 + key));
    EXPECT_EQ(sync->actionPoints, uint8_t(key));
}

}  // namespace

TEST(Session, HostAndClientConnectWithTheirLogLines) {
    LogCapture log;
    SessionPair pair;
    ASSERT_TRUE(pair.Join());
    EXPECT_EQ(Count(log.All(), "Opened TCP socket at port"), 2u) << "one listening, one connecting";
    // The listening socket closed when the client was accepted.
    EXPECT_EQ(Count(log.All(), "Closed TCP socket.\r\n"), 1u);
    // The client's port is the same number, so this line alone does not tell which of the two
    // sessions wrote it; the count of two above covers both.
    const std::string all = log.All();
    EXPECT_NE(all.find("Opened TCP socket at port " + std::to_string(pair.host.port) + ".\r\n"), std::string::npos);
    EXPECT_NE(all.find("Connected to client at 127.0.0.1.\n"), std::string::npos);
    EXPECT_NE(all.find("Connected to server at 127.0.0.1.\n"), std::string::npos);
    EXPECT_EQ(pair.client.remoteAddressText, "127.0.0.1");
    // Asking again for what is already so changes nothing.
    pair.host.requestedSessionState = HostConnected;
    // A session that is already connected refuses a further Connect and keeps the connection it
    // has.
    EXPECT_FALSE(pair.client.Connect("127.0.0.1"));
    pair.host.Service(kFrame);
    EXPECT_EQ(pair.host.sessionState, HostConnected);
    EXPECT_EQ(pair.client.sessionState, ClientConnected);
}

TEST(Session, TwoFramesOfMessagesInOneReadAreBothDecodedInOrder) {
    SessionPair pair;
    ASSERT_TRUE(pair.Join());
    auto* attack = dynamic_cast<RuneAttackMessage*>(pair.host.CreateMessage(RuneAttackMessage::kId));
    // The four bytes of the key all differ, so a swapped or shifted byte would show in the
    // comparison.
    attack->targetKey = 0x00010203;
    pair.host.SendNow();
    QueueSync(pair.host, 77);
    pair.host.SendNow();
    usleep(50 * 1000);  // both sends are in before the client reads
    LogCapture log;
    Inbox inbox;
    size_t firstBatch = 0;
    // The loop ends at the first service that yields anything, so firstBatch is the result of a
    // single service and not a sum over several.
    for (int i = 0; i < 2000 && firstBatch == 0; ++i) {
        pair.client.Service(kFrame);
        firstBatch = inbox.Take(pair.client);
    }
    EXPECT_EQ(firstBatch, 2u) << "both frames' messages come out of the one read";
    EXPECT_EQ(inbox.Ids(), (std::vector<int>{3, 26}));
    ASSERT_NE(inbox.At<RuneAttackMessage>(0), nullptr);
    EXPECT_EQ(inbox.At<RuneAttackMessage>(0)->targetKey, 0x00010203u);
    ExpectSync(inbox.At<RuneSyncPawnMessage>(1), 77);
    // The attack takes 5 bytes, one for the identifier and four for the key, and the unit update
    // takes 18, one and seventeen: 23 in one read.
    EXPECT_EQ(Count(log.All(), "Receiving 23 bytes.\n"), 1u);
}

TEST(Session, MessageSplitAcrossReadsAtEveryBytePositionArrivesWhole) {
    RawHost raw;
    ASSERT_TRUE(raw.Join());
    RuneSyncPawnMessage sync;
    sync.pawnKey = 0x0A0B0C0D;
    sync.column = 12;
    sync.row = 3;
    sync.health = -5;
    sync.actionPoints = 250;
    Bedrock::StringMessage chat;
    chat.SetText("hi");
    // The buffer is first made large enough for the largest payload, because the payload's length
    // is known only once SerializeTo returns it; the resize below then cuts it to identifier plus
    // payload, here 18 bytes.
    Bytes stream(1 + Bedrock::kMaxMessagePayload);
    stream[0] = sync.id;
    uint8_t* cursor = stream.data() + 1;
    stream.resize(1 + sync.SerializeTo(cursor));
    // A chat line and a keep-alive written out by hand: identifier 0xFE, the length 3 with its low
    // byte first, the two letters and the closing zero that the length includes, then the single
    // byte 0xFA.
    for (uint8_t b : Bytes{0xFE, 0x03, 0x00, 'h', 'i', 0x00, 0xFA}) stream.push_back(b);
    ASSERT_EQ(stream.size(), 25u);
    // All cuts run over the same connection, so bytes wrongly kept or lost in one round would also
    // upset the next.
    for (size_t cut = 1; cut < stream.size(); ++cut) {
        Inbox inbox;
        // bytesReceived keeps growing from round to round, so the wait below needs the total from
        // before this one.
        const int32_t before = raw.client.bytesReceived;
        nettest::SendAll(raw.peer, Bytes(stream.begin(), stream.begin() + std::ptrdiff_t(cut)));
        ServiceUntilBytes(raw.client, inbox, before + int32_t(cut));
        const size_t early = inbox.messages.size();
        // The update ends at byte 18 and the chat line at byte 24. A cut at 20 therefore gives one
        // early message while two bytes of the chat line wait in the session; a cut at 24 gives
        // two. The keep-alive is byte 25, so it is always in the second part.
        EXPECT_EQ(early, size_t(cut >= 18) + size_t(cut >= 24)) << "only whole messages, cut at " << cut;
        nettest::SendAll(raw.peer, Bytes(stream.begin() + std::ptrdiff_t(cut), stream.end()));
        // The 3 includes the early messages, which are still in this inbox.
        ReceiveAtLeast(raw.client, inbox, 3);
        ASSERT_EQ(inbox.Ids(), (std::vector<int>{26, 0xFE, 0xFA})) << "cut at " << cut;
        const auto* got = inbox.At<RuneSyncPawnMessage>(0);
        EXPECT_EQ(got->pawnKey, 0x0A0B0C0Du);
        EXPECT_EQ(got->column, 12);
        EXPECT_EQ(got->health, -5);
        EXPECT_EQ(got->actionPoints, 250);
        EXPECT_EQ(inbox.At<Bedrock::StringMessage>(1)->Text(), "hi");
    }
    EXPECT_EQ(raw.client.sessionState, ClientConnected);
}

// sends lists the sizes expected in the log, in order. An update is 18 bytes; a chat line is its
// text plus 4: identifier, two length bytes and the closing zero.
struct QueuedCase {
    const char* what;
    int syncCount;
    size_t chatLength;  // 0: no chat line
    std::vector<int> sends;
};

TEST(Session, MoreThanOneBlockQueuedGoesOutInSeveralSendsAndArrivesInOrder) {
    // Blocks end at 1024 bytes regardless of message borders. In the first case 56 updates fill
    // 1008 bytes and the 57th is split. In the third, 30 updates and the chat line make 1544
    // bytes, so the first border falls inside the chat line; 28 more updates reach 2048 exactly
    // and the last two form the 36.
    const QueuedCase cases[] = {
        {"a hundred unit updates (1800 bytes)", 100, 0, {1024, 776}},
        {"the longest chat line (1027 bytes)", 0, 1023, {1024, 3}},
        {"updates around a long chat line (2084 bytes)", 60, 1000, {1024, 1024, 36}},
    };
    for (const QueuedCase& c : cases) {
        SessionPair pair;
        ASSERT_TRUE(pair.Join()) << c.what;
        // Half of the updates go before the chat line and half after it, so a change of order
        // around the long message would be noticed.
        const int half = c.syncCount / 2;
        for (int i = 0; i < half; ++i) QueueSync(pair.host, uint32_t(i));
        if (c.chatLength > 0)
            dynamic_cast<Bedrock::StringMessage*>(pair.host.CreateMessage(0xFE))->SetText(std::string(c.chatLength, 'q'));
        for (int i = half; i < c.syncCount; ++i) QueueSync(pair.host, uint32_t(i));
        LogCapture log;
        // One service has to send the whole queue; the host is not serviced again in this case.
        pair.host.Service(kFrame);
        std::string expectedLines;
        int total = 0;
        for (int n : c.sends) {
            expectedLines += "Sending " + std::to_string(n) + " bytes.\n";
            total += n;
        }
        std::string sendLines;
        // Comparing the joined lines checks the number, the sizes and the order of the sends at
        // once.
        for (const std::string& line : log.lines)
            if (line.rfind("Sending ", 0) == 0) sendLines += line;
        EXPECT_EQ(sendLines, expectedLines) << c.what;
        EXPECT_EQ(pair.host.bytesSent, total) << c.what;
        Inbox inbox;
        const size_t expected = size_t(c.syncCount) + (c.chatLength > 0);
        ReceiveAtLeast(pair.client, inbox, expected);
        ASSERT_EQ(inbox.messages.size(), expected) << c.what;
        size_t at = 0;
        for (int i = 0; i < half; ++i) ExpectSync(inbox.At<RuneSyncPawnMessage>(at++), uint32_t(i));
        if (c.chatLength > 0) {
            ASSERT_NE(inbox.At<Bedrock::StringMessage>(at), nullptr);
            EXPECT_EQ(inbox.At<Bedrock::StringMessage>(at++)->Text(), std::string(c.chatLength, 'q'));
        }
        for (int i = half; i < c.syncCount; ++i) ExpectSync(inbox.At<RuneSyncPawnMessage>(at++), uint32_t(i));
        EXPECT_EQ(pair.client.bytesReceived, total) << c.what;
    }
}

// idsBefore holds what must still be delivered from the valid bytes in front of the garbage.
struct GarbageCase {
    const char* what;
    Bytes bytes;
    std::vector<int> idsBefore;
    const char* logText;
};

TEST(Session, GarbageFromThePeerEndsTheConnectionWithAClearLine) {
    // An announced length excludes its own two bytes, which the log line adds: 0x01 0x04 is 1025,
    // low byte first, and makes 1027. That is one more than the 1026 payload bytes of the longest
    // chat line sent in the test above.
    const GarbageCase cases[] = {
        {"identifier 0", {0x00, 0xFA}, {}, "byte 0 names no message"},
        {"unassigned identifier after a keep-alive", {0xFA, 0x63}, {0xFA}, "byte 99 names no message"},
        {"chat line announcing 1025 bytes", {0xFE, 0x01, 0x04, 'a'}, {}, "announces 1027 payload bytes"},
        {"raw data announcing 65535 bytes", {0xFF, 0xFF, 0xFF}, {}, "announces 65537 payload bytes"},
    };
    for (const GarbageCase& c : cases) {
        RawHost raw;
        ASSERT_TRUE(raw.Join()) << c.what;
        LogCapture log;
        Inbox inbox;
        nettest::SendAll(raw.peer, c.bytes);
        ServiceUntilBytes(raw.client, inbox, int32_t(c.bytes.size()));
        EXPECT_EQ(inbox.Ids(), c.idsBefore) << c.what;
        EXPECT_NE(log.All().find(c.logText), std::string::npos) << c.what << "\n" << log.All();
        EXPECT_NE(log.All().find("the stream cannot be followed. Disconnecting.\r\n"), std::string::npos) << c.what;
        // The service that reads the garbage only asks for the disconnect, so messages decoded
        // before it can still be taken; the next service closes the socket.
        EXPECT_EQ(raw.client.requestedSessionState, Disconnected) << c.what;
        raw.client.Service(kFrame);
        EXPECT_EQ(raw.client.sessionState, Disconnected) << c.what;
        EXPECT_NE(log.All().find("Closed TCP socket.\r\n"), std::string::npos) << c.what;
    }
}

TEST(Session, TruncatedStreamDecodesNothingAndTimesOutAfterThePeerCloses) {
    RawHost raw;
    ASSERT_TRUE(raw.Join());
    raw.client.timeout = 3;
    Inbox inbox;
    // 0x1A is 26, the identifier of a unit update, followed by three of its payload bytes.
    nettest::SendAll(raw.peer, Bytes{0x1A, 1, 2, 3});
    ServiceUntilBytes(raw.client, inbox, 4);
    raw.ClosePeer();
    LogCapture log;
    // Every frame now reads the closed connection: one second each towards the time-out,
    // which has counted since the last whole message (none, here).
    for (int frame = 1; frame <= 3; ++frame) {
        raw.client.Service(1.0);
        inbox.Take(raw.client);
        EXPECT_EQ(log.All().find("Network timed out."), std::string::npos) << "frame " << frame;
    }
    // The fourth second exceeds the limit of 3 and logs the time-out; the service after it carries
    // out the disconnect.
    raw.client.Service(1.0);
    EXPECT_NE(log.All().find("Network timed out. Disconnecting.\r\n"), std::string::npos);
    raw.client.Service(1.0);
    EXPECT_EQ(raw.client.sessionState, Disconnected);
    EXPECT_TRUE(inbox.messages.empty()) << "three of seventeen payload bytes make no message";
}

// The time-out counts any time without a whole message: a peer that connects and never
// speaks, or stops in the middle of a message, is dropped as surely as one that closed; one
// that sends keep-alives stays.
TEST(Session, SilentOrStalledPeerTimesOutAndOneThatKeepsAliveStays) {
    struct Case {
        const char* what;
        Bytes first;        // sent once after the join
        // In the byte-at-a-time case a whole update would need seventeen of these, one a frame,
        // but the session must be gone by the ninth frame. Arriving bytes alone therefore must not
        // restart the count.
        Bytes everyFrame;   // sent before every frame
        bool timesOut;
    };
    const std::vector<Case> cases = {
        {"silent", {}, {}, true},
        {"stalled mid-message", {0x1A, 1, 2, 3}, {}, true},
        {"a byte at a time, never a whole message", {0x1A}, {1}, true},
        {"keep-alives", {}, {0xFA}, false},
    };
    for (const Case& c : cases) {
        RawHost raw;
        ASSERT_TRUE(raw.Join()) << c.what;
        raw.client.timeout = 3;
        LogCapture log;
        if (!c.first.empty()) nettest::SendAll(raw.peer, c.first);
        int frame = 0;
        // Thirty half-second frames are 15 s, five times the time-out, which is how long the
        // keep-alive case has to hold.
        for (; frame < 30 && raw.client.sessionState == ClientConnected; ++frame) {
            if (!c.everyFrame.empty()) nettest::SendAll(raw.peer, c.everyFrame);
            raw.client.Service(0.5);
        }
        if (c.timesOut) {
            EXPECT_EQ(raw.client.sessionState, Disconnected) << c.what;
            // Six frames use up the 3 s, a later one notices it and the one after that
            // disconnects.
            EXPECT_LE(frame, 9) << c.what << ": 3 s of half-second frames, and the frame that applies it";
            EXPECT_NE(log.All().find("Network timed out. Disconnecting.\r\n"), std::string::npos) << c.what;
        } else {
            EXPECT_EQ(raw.client.sessionState, ClientConnected) << c.what;
        }
    }
}

// The host's side of the opening: a client that connects and then says nothing.
TEST(Session, ClientThatConnectsAndNeverSpeaksIsDroppedByTheHost) {
    NetworkSession host;
    host.port = nettest::FreePort();
    host.timeout = 3;
    host.requestedSessionState = Listening;
    host.Service(kFrame);
    ASSERT_EQ(host.sessionState, Listening);
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = nettest::Loopback(host.port);
    // This blocking connect returns although the host is not being serviced, because the system
    // completes it for the listening socket; the host takes the connection in the loop below.
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    for (int i = 0; i < 500 && host.sessionState != HostConnected; ++i) host.Service(kFrame);
    ASSERT_EQ(host.sessionState, HostConnected);
    for (int frame = 0; frame < 30 && host.sessionState == HostConnected; ++frame) host.Service(0.5);
    EXPECT_EQ(host.sessionState, Disconnected);
    close(fd);
    host.CloseAll();
}

TEST(Session, SilentSideSendsAKeepAliveAfterATimeoutOver3_1) {
    RawHost raw;
    ASSERT_TRUE(raw.Join());
    raw.client.timeout = 3.1;  // a keep-alive once more than 1 s passed without a send
    // The join's own service counted 0.3 s here too.
    raw.client.timeSinceSend = 0;
    std::vector<int> framesWithBytes;
    // Ten frames of 0.3 s come to 3 s, just short of the 3.1 s time-out, so the session does not
    // drop the peer, which says nothing throughout.
    for (int frame = 1; frame <= 10; ++frame) {
        // A frame judges the time counted by the frames before it: the fourth sees 0.9 s, which is
        // not over 1, and the fifth sees 1.2 s and sends. Sending restarts the count.
        raw.client.Service(0.3);
        // The wait gives the byte time to arrive, so it is credited to the frame that sent it and
        // not to a later one.
        const Bytes got = nettest::ReceiveAvailable(raw.peer, 100);
        if (got.empty()) continue;
        EXPECT_EQ(got, Bytes{0xFA}) << "frame " << frame;
        framesWithBytes.push_back(frame);
    }
    // 0.3, 0.6, 0.9, 1.2 s without a send; the fifth frame sends, and so again five later.
    EXPECT_EQ(framesWithBytes, (std::vector<int>{5, 10}));
}

// A peer that stops reading: the program's sends never wait for it. In a child process, so
// that a send that does wait shows as a failure rather than a test that never ends.
TEST(Session, PeerThatStopsReadingNeverHoldsUpAFrameAndIsDropped) {
    struct Case {
        const char* what;
        int syncsPerFrame;
        double frameSeconds;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"a flood", 400, kFrame, "Network: the peer has not taken "},
        {"a trickle", 3, 0.5, "Network timed out. Disconnecting.\r\n"},
    };
    for (const Case& c : cases) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // Assertions made in the child would not count in the parent, so the outcome travels as
        // the exit code: 0 for dropped with the right line, 1 for not, 2 when the join failed.
        // _exit leaves without running the exit handlers copied from the test program.
        if (child == 0) {
            RawHost raw;
            if (!raw.Join()) _exit(2);
            raw.client.timeout = 3;
            int small = 4096;
            // A small receive buffer at the peer fills sooner, so the session's unsent bytes pile
            // up after fewer frames.
            setsockopt(raw.peer, SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
            LogCapture log;
            for (int frame = 0; frame < 200000 && raw.client.sessionState == ClientConnected; ++frame) {
                // The peer's keep-alives: it is there, it only does not read.
                nettest::SendAll(raw.peer, Bytes{0xFA});
                // At 18 bytes an update, the flood queues 7200 bytes a frame and the trickle 54.
                for (int i = 0; i < c.syncsPerFrame; ++i) QueueSync(raw.client, uint32_t(i + 1));
                raw.client.Service(c.frameSeconds);
            }
            const bool said = log.All().find(c.line) != std::string::npos;
            _exit(raw.client.sessionState == Disconnected && said ? 0 : 1);
        }
        int status = -1;
        pid_t done = 0;
        // 1200 looks 50 ms apart make the minute. WNOHANG returns 0 while the child is still
        // running, so the parent does not get stuck along with it.
        for (int waited = 0; waited < 1200 && done == 0; ++waited) {
            done = waitpid(child, &status, WNOHANG);
            if (done == 0) usleep(50 * 1000);
        }
        if (done == 0) {
            kill(child, SIGKILL);
            // The killed child still has to be collected, or it would remain as a zombie while the
            // next case runs.
            waitpid(child, &status, 0);
            ADD_FAILURE() << c.what << ": the session was still sending after a minute";
            continue;
        }
        ASSERT_TRUE(WIFEXITED(status)) << c.what;
        EXPECT_EQ(WEXITSTATUS(status), 0) << c.what << ": dropped with the line \"" << c.line << "\"";
    }
}

TEST(Session, ReceivedDisconnectMessageIsListedAndEndsTheConnection) {
    SessionPair pair;
    ASSERT_TRUE(pair.Join());
    pair.host.CreateMessage(Bedrock::DisconnectMessage::kId);
    pair.host.SendNow();
    // The message goes out with SendNow first; the request to disconnect is carried out by the
    // Service that follows.
    pair.host.requestedSessionState = Disconnected;
    pair.host.Service(kFrame);
    LogCapture log;
    bool listed = false;
    // The messages are looked at in place, without an Inbox, because the end of the test checks
    // that the session empties its own list. Stopping at the first sighting leaves the session in
    // the frame between the message and the disconnect.
    for (int i = 0; i < 2000 && !listed; ++i) {
        pair.client.Service(kFrame);
        for (NetworkMessage* m : pair.client.receivedMessages) listed |= m->id == Bedrock::DisconnectMessage::kId;
    }
    ASSERT_TRUE(listed) << "the match sees the message in the next frame";
    EXPECT_EQ(pair.client.sessionState, ClientConnected);
    EXPECT_EQ(pair.client.requestedSessionState, Disconnected);
    EXPECT_NE(log.All().find("Received disconnect message. Disconnecting...\r\n"), std::string::npos);
    // The service after the one that listed the message applies the disconnect and frees the list.
    pair.client.Service(kFrame);
    EXPECT_EQ(pair.client.sessionState, Disconnected);
    EXPECT_TRUE(pair.client.receivedMessages.empty());
}

TEST(Session, HostThatCancelsClosesTheConnectionAndTheListeningSocket) {
    SessionPair pair;
    ASSERT_TRUE(pair.Join());
    LogCapture log;
    // Assigning this only states a wish; sessionState and the sockets change in the Service below.
    pair.host.requestedSessionState = Disconnected;
    pair.host.Service(kFrame);
    EXPECT_EQ(pair.host.sessionState, Disconnected);
    EXPECT_EQ(Count(log.All(), "Closed TCP socket.\r\n"), 2u);
}

TEST(Session, MessagesQueuedOutsideAConnectionAreDiscardedUnsent) {
    LogCapture log;
    NetworkSession alone;
    ASSERT_NE(alone.CreateMessage(RuneEndTurnMessage::kId), nullptr);
    // Identifier 0 names no message, so nothing is created and the caller gets null.
    EXPECT_EQ(alone.CreateMessage(0), nullptr);
    EXPECT_NE(log.All().find("Network: Creating message 5\r\n"), std::string::npos);
    EXPECT_NE(log.All().find("Network: Unable to create message 0!\r\n"), std::string::npos);
    // Without a connection SendNow still empties the queue, so old messages cannot go out on a
    // later connection.
    alone.SendNow();
    EXPECT_TRUE(alone.outgoingMessages.empty());
    EXPECT_EQ(alone.bytesSent, 0);
    EXPECT_EQ(log.All().find("Sending"), std::string::npos);
}

TEST(Session, RefusedConnectReturnsAtOnceAndSaysSo) {
    LogCapture log;
    NetworkSession client;
    // FreePort closes its socket before it returns, so nothing listens on this port and the
    // loopback answers with a refusal instead of silence.
    client.port = nettest::FreePort();
    EXPECT_FALSE(client.Connect("127.0.0.1"));
    EXPECT_EQ(client.sessionState, Disconnected);
    EXPECT_EQ(client.requestedSessionState, Disconnected);
    EXPECT_NE(client.connectFailureText.find("refused"), std::string::npos) << client.connectFailureText;
    EXPECT_NE(log.All().find("Could not connect to 127.0.0.1"), std::string::npos);
}

// A listener whose queue is full drops new connection requests, as a host that has gone
// away would: the connect must give up on its own.
TEST(Session, ConnectToAHostThatNeverAnswersGivesUpWithinItsWait) {
    const uint16_t port = nettest::FreePort();
    const int listener = nettest::Listen(port, 0);
    ASSERT_GE(listener, 0);
    std::vector<int> fillers;
    // None of these connections is accepted, so they stay in the listener's queue and fill it. The
    // sockets do not block, since a connect left unanswered would otherwise hold up the test
    // itself.
    for (int i = 0; i < 4; ++i) {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address = nettest::Loopback(port);
        connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        fillers.push_back(fd);
    }
    usleep(100 * 1000);
    // Only meaningful when the system really leaves a further request unanswered.
    int probe = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address = nettest::Loopback(port);
    connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    pollfd p{probe, POLLOUT, 0};
    // A connecting socket becomes writable once its attempt has succeeded or failed; no event
    // within 300 ms means that the request was left unanswered.
    const bool answered = poll(&p, 1, 300) == 1;
    close(probe);
    if (answered) {
        // The skip below returns from the test, so the descriptors have to be closed here as well.
        for (int fd : fillers) close(fd);
        close(listener);
        GTEST_SKIP() << "this system answers connections beyond a full queue";
    }
    NetworkSession client;
    client.port = port;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(client.Connect("127.0.0.1"));
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The two extra seconds allow for a slow machine; the limit itself comes from the session's
    // own constant.
    EXPECT_LT(waited, NetworkSession::kConnectWaitSeconds + 2.0);
    EXPECT_NE(client.connectFailureText.find("did not answer"), std::string::npos) << client.connectFailureText;
    EXPECT_EQ(client.sessionState, Disconnected);
    for (int fd : fillers) close(fd);
    close(listener);
}

// Both ends of a connection name the same match, from the two ends' addresses and ports; a
// second connection between the same two comes from another port of the client and names
// another. Without a connection there is no match.
TEST(Session, BothEndsOfAConnectionNameOneMatchAndANewConnectionAnother) {
    LogCapture log;
    NetworkSession alone;
    EXPECT_EQ(alone.ConnectionMatchId(true), 0u);
    uint64_t first = 0;
    for (int round = 0; round < 2; ++round) {
        SessionPair pair;
        ASSERT_TRUE(pair.Join());
        const uint64_t host = pair.host.ConnectionMatchId(true);
        EXPECT_NE(host, 0u);
        EXPECT_EQ(host, pair.client.ConnectionMatchId(false));
        EXPECT_NE(host, pair.client.ConnectionMatchId(true)) << "the host's end comes first";
        if (round == 0) first = host;
        else EXPECT_NE(host, first);
    }
    EXPECT_EQ(MatchIdOfEnds("10.0.0.1", 2000, "10.0.0.2", 40000), MatchIdOfEnds("10.0.0.1", 2000, "10.0.0.2", 40000));
    EXPECT_NE(MatchIdOfEnds("10.0.0.1", 2000, "10.0.0.2", 40000), MatchIdOfEnds("10.0.0.1", 2000, "10.0.0.2", 40001));
}

// A match whose peer has gone still says goodbye into the closed session; that goodbye must
// not be the first thing the next connection hears.
TEST(Session, MessagesQueuedWhileDisconnectedAreNotSentOnTheNextConnection) {
    LogCapture log;
    SessionPair pair;
    ASSERT_NE(pair.client.CreateMessage(Bedrock::DisconnectMessage::kId), nullptr);
    pair.client.Service(kFrame);  // disconnected: nothing is sent, nothing is serviced
    ASSERT_TRUE(pair.Join());
    ASSERT_NE(pair.client.CreateMessage(RuneEndTurnMessage::kId), nullptr);
    pair.client.Service(kFrame);
    Inbox inbox;
    ReceiveAtLeast(pair.host, inbox, 1);
    EXPECT_EQ(inbox.Ids(), std::vector<int>{RuneEndTurnMessage::kId});
    EXPECT_EQ(pair.host.sessionState, HostConnected);
}
