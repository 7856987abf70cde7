// A request for a game state that does not exist keeps the one that runs.
#include "Engine/Engine.h"
#include "Engine/GameState.h"
#include "GameObjects/GameObjectManager.h"
#include "Graphics/AnimatedTextureManager.h"
#include "MatchHarness.h"

namespace match_test {
namespace {

// The counters are static so that the test can read them through the class, as it holds the screen
// only as a GameState pointer.
class ProbeScreen : public Bedrock::GameState {
public:
    void enter() override { ++entered; }
    void update(float) override {}
    void exit() override { ++exited; }
    static inline int entered = 0;
    static inline int exited = 0;
};

TEST_F(MatchTest, AnUnknownGameStateNameKeepsTheCurrentState) {
    // Register is given the creator's address, so the creator is static and outlives the test
    // body, with TearDown still to come.
    static Bedrock::Creator<ProbeScreen> probe;
    GameObjectManager::Register("ProbeScreen", &probe);
    AnimatedTextureManager effects;
    engine.animatedTextures = &effects;
    SetState("ProbeScreen");
    Bedrock::GameState* running = engine.currentState;
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(ProbeScreen::entered, 1);
    running->ChangeState("NoSuchScreen");
    // No engine loop runs here, so the test itself passes the requested name on to SetState.
    SetState(running->nextStateName);
    EXPECT_EQ(engine.currentState, running);
    EXPECT_EQ(ProbeScreen::exited, 0) << "the running state is not left";
    EXPECT_FALSE(running->pending) << "the request is dropped, not retried every frame";
    EXPECT_EQ(CountLines("Error: there is no game state named \"NoSuchScreen\".\n"), 1);
    // The screen goes while the manager is still up, and the engine lets go of effects, a local
    // that ends with this body.
    GameObjectManager::Delete(engine.currentState);
    engine.currentState = nullptr;
    engine.animatedTextures = nullptr;
}

}  // namespace
}  // namespace match_test
