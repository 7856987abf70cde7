// The match's timed moments last as long in game time whatever the frame rate: a slow
// machine shows a 2 s banner for 2 s, in fewer frames.
#include <cmath>
#include <functional>

#include "MatchHarness.h"
#include "PlayingLevel_CoinTossState.h"
#include "PlayingLevel_TurnDisplayState.h"
#include "PlayingLevel_UnitDyingState.h"

namespace match_test {
namespace {

struct TimedMoment {
    const char* name;
    float length;  // seconds of game time
    std::function<State<PlayingLevel>&(PlayingLevel&)> begin;
};

class FrameRateTest : public MatchTest {
protected:
    void Restart() {
        TearDown();
        record = PresentationRecord();
        SetUp();
    }
    // Frames of dt seconds the current substate lasts (at most `limit`).
    int FramesIn(const State<PlayingLevel>& state, float dt, int limit) {
        int frames = 0;
        while (In(state) && frames < limit) {
            Frame(dt);
            ++frames;
        }
        return frames;
    }
};

TEST_F(FrameRateTest, BannerCoinTossAndDeathLastTheSameGameTimeAtAnyFrameRate) {
    const TimedMoment moments[] = {
        {"turn banner", 2.0f,
         [](PlayingLevel& l) -> State<PlayingLevel>& {
             l.SetState(l.turnDisplayState);
             return l.turnDisplayState;
         }},
        {"coin toss", 3.0f,
         [](PlayingLevel& l) -> State<PlayingLevel>& {
             l.SetState(l.coinTossState);
             return l.coinTossState;
         }},
        {"death", 1.5f,
         [](PlayingLevel& l) -> State<PlayingLevel>& {
             l.unitDyingState.dyingPawns.push_back(l.board().General(2));
             l.SetState(l.unitDyingState);
             return l.unitDyingState;
         }},
    };
    const float slow = 1.0f / 10, fast = 1.0f / 60;
    for (const TimedMoment& m : moments) {
        int frames[2] = {};
        const float steps[2] = {fast, slow};
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(std::string(m.name) + (i == 0 ? " at 60 frames a second" : " at 10 frames a second"));
            Restart();
            PlayOpening();
            const State<PlayingLevel>& state = m.begin(*level);
            ASSERT_TRUE(In(state));
            frames[i] = FramesIn(state, steps[i], 2000);
            EXPECT_FALSE(In(state));
            EXPECT_NEAR(frames[i] * steps[i], m.length, steps[i] + 0.001f);
        }
        EXPECT_NEAR(frames[0] / 6.0, frames[1], 1.0) << m.name;
    }
}

}  // namespace
}  // namespace match_test
