// The real frame loop in a real window: the order in which states are updated, restarted,
// replaced and left.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "Engine/Config.h"
#include "Engine/ConsoleCommands.h"
#include "Engine/Engine.h"
#include "Engine/GameState.h"
#include "GameObjects/GameObjectManager.h"
#include "Graphics/DrawObserver.h"
#include "Network/EngineMessages.h"
#include "Network/Session.h"

namespace {

// Both lists live outside the probes because a state's destructor still records its call, after
// which the object is gone.
std::vector<std::string> calls;
std::vector<float> updateTimes;

// A state that records its calls; what it does in update and Draw is set per test.
class Probe : public Bedrock::GameState, public Bedrock::DrawObserver {
public:
    explicit Probe(std::string n) : label(std::move(n)) {}
    ~Probe() override { calls.push_back(label + ".destroy"); }
    void enter() override {
        calls.push_back(label + ".enter");
        // Paired with the removal in exit. A restart runs exit then enter on the same object, so
        // the probe is never enrolled twice, nor left enrolled once destroyed.
        AddDrawObserver(this);
    }
    void update(float dt) override {
        calls.push_back(label + ".update");
        updateTimes.push_back(dt);
        // The loop and the clear after it still use this object once ChangeState returns, so the
        // switch must wait until update has ended.
        for (const std::string& next : requests) ChangeState(next);
        requests.clear();
        if (quitOnUpdate) ExecuteConsoleCommand("quit");
    }
    void exit() override {
        calls.push_back(label + ".exit");
        RemoveDrawObserver(this);
    }
    // Drawing comes after the network service, so a restart placed here is seen this frame.
    void Draw() override {
        for (int i = 0; i < restartsToReceive; ++i)
            session.receivedMessages.push_back(new Bedrock::RestartStateMessage());
        // Zeroed so that the Draw of a later frame posts no further restarts.
        restartsToReceive = 0;
    }
    std::string label;
    std::vector<std::string> requests;
    int restartsToReceive = 0;
    bool quitOnUpdate = false;
};

struct ProbeA : Probe { ProbeA() : Probe("A") {} };
struct ProbeB : Probe { ProbeB() : Probe("B") {} };
struct ProbeC : Probe { ProbeC() : Probe("C") {} };

// Registered by address in SetUpTestSuite, so they must outlive every test that sets a state by
// name.
Bedrock::Creator<ProbeA> creatorA;
Bedrock::Creator<ProbeB> creatorB;
Bedrock::Creator<ProbeC> creatorC;

Probe* Current() { return dynamic_cast<Probe*>(engine.currentState); }

void ClearReceived() {
    for (Bedrock::NetworkMessage* m : session.receivedMessages) delete m;
    session.receivedMessages.clear();
}

class FrameLoop : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        GameObjectManager::Register("ProbeA", &creatorA);
        GameObjectManager::Register("ProbeB", &creatorB);
        GameObjectManager::Register("ProbeC", &creatorC);
        ASSERT_TRUE(EngineInit());
    }
    static void TearDownTestSuite() { EngineShutdown(); }
    void SetUp() override {
        // Takes effect at once, without a frame, so tests may use Current() straight away. The
        // lists are cleared afterwards to drop the "A.enter" this records.
        SetState("ProbeA");
        calls.clear();
        updateTimes.clear();
    }
    void TearDown() override {
        ClearReceived();
        SetState("");
    }
};

TEST_F(FrameLoop, FrameTimeNeverBelowThePeriod) {
    EngineRunFrame();
    EngineRunFrame();
    EngineRunFrame();
    ASSERT_EQ(updateTimes.size(), 3u);
    // The first time is skipped because it was measured before this test's own frames. The upper
    // bound, 2/15 s, is eight periods of 1/60 s.
    for (size_t i = 1; i < updateTimes.size(); ++i) {
        EXPECT_GE(updateTimes[i], 0.016666668f);
        EXPECT_LE(updateTimes[i], 2.0f / 15.0f);
    }
}

TEST_F(FrameLoop, ARequestInUpdateTakesEffectInTheSameFrame) {
    Current()->requests = {"ProbeB"};
    EngineRunFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"A.update", "A.exit", "A.destroy", "B.enter"}));
    calls.clear();
    EngineRunFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"B.update"}));
}

TEST_F(FrameLoop, TwoRequestsInOneFrameLeaveTheLast) {
    Current()->requests = {"ProbeB", "ProbeC"};
    EngineRunFrame();
    // B leaves no trace, not even "B.destroy": the second request replaces the first before any
    // state is built.
    EXPECT_EQ(calls, (std::vector<std::string>{"A.update", "A.exit", "A.destroy", "C.enter"}));
}

// Two restarts in the frame's list are carried out as one, before the replacement.
TEST_F(FrameLoop, RestartComesBeforeReplacement) {
    Current()->requests = {"ProbeB"};
    Current()->restartsToReceive = 2;
    EngineRunFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"A.update", "A.exit", "A.enter", "A.exit", "A.destroy", "B.enter"}));
}

TEST_F(FrameLoop, AnUnknownStateLeavesNoState) {
    Current()->requests = {"NoSuchScreen"};
    EngineRunFrame();
    EXPECT_EQ(engine.currentState, nullptr);
    EngineRunFrame();  // the loop carries on without a state
    EXPECT_EQ(calls, (std::vector<std::string>{"A.update", "A.exit", "A.destroy"}));
}

TEST_F(FrameLoop, RestartCommandRestartsTheState) {
    EXPECT_TRUE(ExecuteConsoleCommand("restart"));
    // No frame runs here: the command itself calls exit and enter. The absence of "A.destroy"
    // shows that the object is kept.
    EXPECT_EQ(calls, (std::vector<std::string>{"A.exit", "A.enter"}));
    EXPECT_EQ(Current()->label, "A");
}

TEST_F(FrameLoop, QuitEndsTheLoopAfterTheFrameAndExitsOnce) {
    Current()->quitOnUpdate = true;
    engine.quitRequested = 0;
    EngineRunFrame();
    EXPECT_EQ(engine.quitRequested, 1);
    // Quitting only raises the flag during the frame; the state is not exited within it.
    EXPECT_EQ(calls, (std::vector<std::string>{"A.update"}));
    engine.quitRequested = 0;
}

}  // namespace
