// "restart" typed on the host restarts its state and, through the session, the client's:
// the engine's frame loop and console on one side, a second session of this process on
// the other, joined over loopback.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Engine/ConsoleCommands.h"
#include "Engine/Engine.h"
#include "Engine/GameState.h"
#include "GameObjects/GameObjectManager.h"
#include "Network/EngineMessages.h"
#include "Network/Session.h"
#include "core/LogCapture.h"
#include "net/NetTestSupport.h"

namespace {

constexpr double kFrame = 1.0 / 60;

int enters = 0;
int exits = 0;
// The match leaves a network game in its exit: it says goodbye and closes the session at
// once, which frees the list of received messages.
bool leaveSessionOnExit = false;

class RestartProbe : public Bedrock::GameState {
public:
    void enter() override { ++enters; }
    void update(float) override {}
    void exit() override {
        ++exits;
        if (!leaveSessionOnExit) return;
        CreateMessage(Bedrock::DisconnectMessage::kId);
        SendNow();
        session.requestedSessionState = Disconnected;
        session.Service(0);
    }
};

Bedrock::Creator<RestartProbe> probeCreator;

bool Joined(const NetworkSession& a, SessionState sa, const NetworkSession& b, SessionState sb) {
    return a.sessionState == sa && b.sessionState == sb;
}

class RestartOverTheNetwork : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        GameObjectManager::Register("RestartProbe", &probeCreator);
        ASSERT_TRUE(EngineInit());
    }
    static void TearDownTestSuite() { EngineShutdown(); }
    void SetUp() override {
        SetState("RestartProbe");
        enters = exits = 0;
        leaveSessionOnExit = false;
    }
    void TearDown() override {
        session.CloseAll();
        peer.CloseAll();
        SetState("");
    }

    // The program hosts; the test's session joins it.
    bool ProgramHosts() {
        session.port = peer.port = nettest::FreePort();
        session.requestedSessionState = Listening;
        EngineRunFrame();
        if (!peer.Connect("127.0.0.1")) return false;
        for (int i = 0; i < 300 && !Joined(session, HostConnected, peer, ClientConnected); ++i) {
            EngineRunFrame();
            peer.Service(kFrame);
        }
        return Joined(session, HostConnected, peer, ClientConnected);
    }

    // The test's session hosts; the program joins it.
    bool ProgramJoins() {
        session.port = peer.port = nettest::FreePort();
        peer.requestedSessionState = Listening;
        peer.Service(kFrame);
        if (!session.Connect("127.0.0.1")) return false;
        for (int i = 0; i < 300 && !Joined(session, ClientConnected, peer, HostConnected); ++i) {
            EngineRunFrame();
            peer.Service(kFrame);
        }
        return Joined(session, ClientConnected, peer, HostConnected);
    }

    int RestartsReceivedByPeer() {
        int restarts = 0;
        for (int i = 0; i < 300 && restarts == 0; ++i) {
            EngineRunFrame();
            peer.Service(kFrame);
            for (Bedrock::NetworkMessage* m : peer.receivedMessages)
                restarts += m->id == Bedrock::RestartStateMessage::kId;
        }
        return restarts;
    }

    // Frames until the program's state was restarted (at most 5 s of frames).
    int FramesUntilRestarted(int expectedEnters) {
        for (int frame = 1; frame <= 300; ++frame) {
            EngineRunFrame();
            if (enters >= expectedEnters) return frame;
        }
        return -1;
    }

    NetworkSession peer;
};

}  // namespace

TEST_F(RestartOverTheNetwork, HostRestartsItselfAndSendsOneRestartToTheClient) {
    ASSERT_TRUE(ProgramHosts());
    enters = exits = 0;
    EXPECT_TRUE(ExecuteConsoleCommand("restart"));
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(RestartsReceivedByPeer(), 1);
}

TEST_F(RestartOverTheNetwork, ClientRestartsInTheFrameTheMessageArrives) {
    ASSERT_TRUE(ProgramJoins());
    enters = exits = 0;
    peer.CreateMessage(Bedrock::RestartStateMessage::kId);
    peer.SendNow();
    ASSERT_GT(FramesUntilRestarted(1), 0);
    // The restart happened in a frame whose service listed the message.
    bool listed = false;
    for (Bedrock::NetworkMessage* m : session.receivedMessages)
        listed |= m->id == Bedrock::RestartStateMessage::kId;
    EXPECT_TRUE(listed);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
    EngineRunFrame();
    EXPECT_EQ(enters, 1) << "one message, one restart";
}

TEST_F(RestartOverTheNetwork, RestartTypedOnTheClientDoesNothing) {
    ASSERT_TRUE(ProgramJoins());
    enters = exits = 0;
    ExecuteConsoleCommand("restart");
    EXPECT_EQ(enters, 0);
    EXPECT_EQ(exits, 0);
    for (int i = 0; i < 20; ++i) {
        EngineRunFrame();
        peer.Service(kFrame);
        for (Bedrock::NetworkMessage* m : peer.receivedMessages)
            EXPECT_NE(m->id, Bedrock::RestartStateMessage::kId);
    }
}

// Two restarts arrive in one read and the restart's exit ends the session, as a match
// does; the list being walked must survive that.
TEST_F(RestartOverTheNetwork, RestartsThatEndTheSessionDoNotFreeTheListUnderTheLoop) {
    ASSERT_TRUE(ProgramJoins());
    enters = exits = 0;
    leaveSessionOnExit = true;
    peer.CreateMessage(Bedrock::RestartStateMessage::kId);
    peer.CreateMessage(Bedrock::RestartStateMessage::kId);
    peer.SendNow();
    ASSERT_GT(FramesUntilRestarted(1), 0);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(session.sessionState, Disconnected);
    EXPECT_TRUE(session.receivedMessages.empty());
}

// A host that sends restarts by the thousand cannot hold the client's frame: the frame that
// takes them restarts once and says how many it dropped; the frames after it run as usual.
TEST_F(RestartOverTheNetwork, AFrameCarriesOutOneRestartHoweverManyTheHostSent) {
    struct FloodCase {
        int sent;
        const char* dropped;  // the one line of the frame, or null
    };
    const FloodCase cases[] = {
        {1, nullptr},
        {2, "Warning: the host sent 2 restart messages in one frame; one restart is carried out, the other 1 are dropped.\r\n"},
        {1000, "Warning: the host sent 1000 restart messages in one frame; one restart is carried out, the other 999 are dropped.\r\n"},
    };
    for (const FloodCase& c : cases) {
        ASSERT_TRUE(ProgramJoins()) << c.sent;
        LogCapture log;
        enters = exits = 0;
        for (int i = 0; i < c.sent; ++i) peer.CreateMessage(Bedrock::RestartStateMessage::kId);
        peer.SendNow();
        int listed = 0;
        for (int frame = 0; frame < 300 && listed == 0; ++frame) {
            EngineRunFrame();
            for (Bedrock::NetworkMessage* m : session.receivedMessages)
                listed += m->id == Bedrock::RestartStateMessage::kId;
        }
        ASSERT_EQ(listed, c.sent) << "one read carries them all";
        EXPECT_EQ(enters, 1) << c.sent;
        EXPECT_EQ(exits, 1) << c.sent;
        for (int frame = 0; frame < 10; ++frame) EngineRunFrame();
        EXPECT_EQ(enters, 1) << c.sent << ": nothing is carried over to later frames";
        int droppedLines = 0;
        for (const std::string& line : log.lines) droppedLines += line.find("restart messages in one frame") != std::string::npos;
        EXPECT_EQ(droppedLines, c.dropped ? 1 : 0) << c.sent;
        if (c.dropped) {
            EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), c.dropped), 1) << c.sent;
        }
        EXPECT_EQ(session.sessionState, ClientConnected) << c.sent;
        session.CloseAll();
        peer.CloseAll();
    }
}

// The host decides restarts: the client's restart messages, however many, change nothing.
TEST_F(RestartOverTheNetwork, RestartsSentByTheClientAreRefusedByTheHost) {
    ASSERT_TRUE(ProgramHosts());
    LogCapture log;
    enters = exits = 0;
    for (int i = 0; i < 50; ++i) peer.CreateMessage(Bedrock::RestartStateMessage::kId);
    peer.SendNow();
    int listed = 0;
    for (int frame = 0; frame < 300 && listed < 50; ++frame) {
        EngineRunFrame();
        for (Bedrock::NetworkMessage* m : session.receivedMessages)
            listed += m->id == Bedrock::RestartStateMessage::kId;
    }
    ASSERT_EQ(listed, 50);
    EngineRunFrame();
    EXPECT_EQ(enters, 0);
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(session.sessionState, HostConnected);
    int refused = 0;
    for (const std::string& line : log.lines) {
        int n = 0;
        if (std::sscanf(line.c_str(), "Warning: the client sent %d restart message(s)", &n) == 1) refused += n;
    }
    EXPECT_EQ(refused, 50);
}
