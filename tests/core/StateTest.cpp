/*
 * Covers the ways control passes from one state to another and from console text to actions.
 * StateMachine switches at once, calling exit and enter, while GameState only records a request to
 * be collected through GetTransition. Console commands reach the game through the global
 * consoleHooks, which the tests fill with recorders, apart from the commands that switch log
 * channels directly. Most checks compare a list of recorded calls, so the order of calls matters
 * as much as their presence.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/ConsoleCommands.h"
#include "Engine/GameState.h"
#include "Engine/StateMachine.h"
#include "LogCapture.h"

namespace {

struct Owner {
    std::vector<std::string> calls;
    // Set by tests whose states change state from inside enter; it may stay null as long as no
    // state has an enterNext.
    StateMachine<Owner>* machine = nullptr;
};

class Recording : public State<Owner> {
public:
    explicit Recording(std::string n) : name(std::move(n)) {}
    void enter(Owner* o) override {
        // The call is recorded before the nested change, so the list shows enter first and then
        // whatever the change sets off.
        o->calls.push_back(name + ".enter");
        if (enterNext) o->machine->ChangeState(enterNext);
    }
    void update(Owner* o) override { o->calls.push_back(name + ".update"); }
    void exit(Owner* o) override { o->calls.push_back(name + ".exit"); }
    std::string name;
    State<Owner>* enterNext = nullptr;
};

TEST(StateMachines, ChangeCallsExitThenEnter) {
    Owner owner;
    StateMachine<Owner> sm(&owner);
    owner.machine = &sm;
    Recording a("a"), b("b");
    sm.ChangeState(&a);
    sm.ChangeState(&b);
    EXPECT_EQ(sm.previous, &a);
    EXPECT_EQ(sm.current, &b);
    sm.ChangeState(&b);  // re-entering the current state exits and enters it
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"a.enter", "a.exit", "b.enter", "b.exit", "b.enter"}));
}

// The machine must make a current before calling its enter. Only then does the change made inside
// that call exit a and leave it as previous.
TEST(StateMachines, NestedChangeFromEnter) {
    Owner owner;
    StateMachine<Owner> sm(&owner);
    owner.machine = &sm;
    Recording a("a"), b("b");
    a.enterNext = &b;
    sm.ChangeState(&a);
    EXPECT_EQ(sm.current, &b);
    EXPECT_EQ(sm.previous, &a);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"a.enter", "a.exit", "b.enter"}));
}

// The global state and the current one are both optional, and each is skipped when null. The
// global one is updated first.
TEST(StateMachines, UpdateRunsGlobalFirst) {
    Owner owner;
    StateMachine<Owner> sm(&owner);
    Recording g("g"), c("c");
    sm.Update();  // nothing set: nothing happens
    EXPECT_TRUE(owner.calls.empty());
    sm.global = &g;
    sm.current = &c;
    sm.Update();
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"g.update", "c.update"}));
}

class Screen : public Bedrock::GameState {
public:
    void enter() override {}
    void update(float) override {}
    void exit() override {}
};

// ChangeState only notes the wish. A second request moves the waiting name into previousName, so
// CreditsScreen appears there although it was never entered.
TEST(GameStates, LastRequestWins) {
    Screen s;
    EXPECT_FALSE(s.GetTransition().pending);
    s.ChangeState("CreditsScreen");
    s.ChangeState("MainMenu");
    Bedrock::GameState::Transition t = s.GetTransition();
    EXPECT_TRUE(t.pending);
    EXPECT_EQ(t.nextName, "MainMenu");
    EXPECT_EQ(t.previousName, "CreditsScreen");
}

struct HookRecorder {
    std::vector<std::string> calls;
    bool hasState = true, client = false, host = false;
    // The hooks capture this object's address, so it must neither move nor be copied while they
    // are installed. The flags are read when a hook is called, not when it is installed.
    void Install() {
        consoleHooks.quit = [this] { calls.push_back("quit"); };
        consoleHooks.restartState = [this] { calls.push_back("restart"); };
        consoleHooks.hasState = [this] { return hasState; };
        consoleHooks.isConnectedClient = [this] { return client; };
        consoleHooks.isConnectedHost = [this] { return host; };
        consoleHooks.sendRestartToPeer = [this] { calls.push_back("send"); };
        consoleHooks.toggleFullscreen = [this] { calls.push_back("fullscreen"); };
    }
    // Puts empty hooks back so that none is left pointing at a destroyed recorder.
    ~HookRecorder() { consoleHooks = ConsoleCommandHooks(); }
};

// A command must match exactly, including case and spaces: "quit " with a trailing space is
// unknown. "exit" is another word for "quit" and uses the same hook.
TEST(ConsoleCommands, Dispatch) {
    struct Case {
        const char* line;
        bool known;
        std::vector<std::string> calls;
    } cases[] = {
        {"quit", true, {"quit"}},
        {"exit", true, {"quit"}},
        {"restart", true, {"restart"}},
        {"toggle fullscreen", true, {"fullscreen"}},
        {"Quit", false, {}},
        {"quit ", false, {}},
        {" restart", false, {}},
        {"", false, {}},
        {"dance", false, {}},
    };
    for (const Case& c : cases) {
        HookRecorder rec;
        rec.Install();
        EXPECT_EQ(ExecuteConsoleCommand(c.line), c.known) << c.line;
        EXPECT_EQ(rec.calls, c.calls) << c.line;
    }
}

// Without a state there is nothing to restart, and a connected client may not restart on its own.
// A host restarts itself first and then tells its peer.
TEST(ConsoleCommands, RestartOnlyWhenNotAClient) {
    struct Case {
        bool hasState, client, host;
        std::vector<std::string> calls;
    } cases[] = {
        {false, false, false, {}},
        {true, true, false, {}},
        {true, false, false, {"restart"}},
        {true, false, true, {"restart", "send"}},
    };
    for (const Case& c : cases) {
        HookRecorder rec;
        rec.hasState = c.hasState;
        rec.client = c.client;
        rec.host = c.host;
        rec.Install();
        ExecuteConsoleCommand("restart");
        EXPECT_EQ(rec.calls, c.calls);
    }
}

TEST(ConsoleCommands, ChannelSwitches) {
    // Switches all channels on to begin with, and resets them afterwards so that no suppression
    // reaches other tests.
    LogCapture log;
    struct Case {
        const char* off;
        const char* on;
        unsigned channel;
    } cases[] = {
        {"suppress objectmanager", "unsuppress objectmanager", LOG_OBJECTMANAGER},
        {"suppress network", "unsuppress network", LOG_NETWORK},
        {"suppress graphics", "unsuppress graphics", LOG_GRAPHICS},
        {"suppress states", "unsuppress states", LOG_STATES},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(ExecuteConsoleCommand(c.off));
        EXPECT_FALSE(Bedrock::IsLogChannelOn(c.channel)) << c.off;
        EXPECT_TRUE(ExecuteConsoleCommand(c.on));
        EXPECT_TRUE(Bedrock::IsLogChannelOn(c.channel)) << c.on;
    }
    EXPECT_FALSE(ExecuteConsoleCommand("suppress warning")) << "only the INI switches warnings";
    // A refused command must also leave the channel as it was.
    EXPECT_TRUE(Bedrock::IsLogChannelOn(LOG_WARNING));
}

}  // namespace
