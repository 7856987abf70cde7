// The pace of a replay: the match's time runs at its speed and stands still while paused; a
// step lets one action begin and pauses before the next; only 1x, 2x and 4x are speeds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReplayPacer.h"

namespace {

// One thing done to the pacer, and whether the next action may begin after it.
enum class Do { Ask, Toggle, Step, StepUnderway, Play };

struct PaceCase {
    const char* name;
    std::vector<Do> done;
    std::vector<bool> answers;  // MayBeginAction at each Ask, in order
    bool pausedAtEnd;
};

TEST(ReplayPacer, AStepIsOneActionAndPauseHoldsEveryAction) {
    const PaceCase cases[] = {
        {"playing lets every action begin", {Do::Ask, Do::Ask, Do::Ask}, {true, true, true}, false},
        {"paused lets none", {Do::Toggle, Do::Ask, Do::Ask}, {false, false}, true},
        {"a step from pause: one, then paused", {Do::Toggle, Do::Step, Do::Ask, Do::Ask, Do::Ask}, {true, false, false}, true},
        {"two steps: two actions", {Do::Toggle, Do::Step, Do::Ask, Do::Ask, Do::Step, Do::Ask, Do::Ask}, {true, false, true, false}, true},
        {"a step while playing stops after one", {Do::Ask, Do::Step, Do::Ask, Do::Ask}, {true, true, false}, true},
        {"a step with an action under way is that action", {Do::Toggle, Do::StepUnderway, Do::Ask, Do::Ask}, {false, false}, true},
        {"play after a step plays on", {Do::Toggle, Do::Step, Do::Ask, Do::Play, Do::Ask, Do::Ask}, {true, true, true}, false},
        {"toggle twice plays", {Do::Toggle, Do::Toggle, Do::Ask}, {true}, false},
    };
    for (const PaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        ReplayPacer pacer;
        std::vector<bool> answers;
        for (Do d : c.done) {
            switch (d) {
                case Do::Ask: answers.push_back(pacer.MayBeginAction()); break;
                case Do::Toggle: pacer.TogglePause(); break;
                case Do::Step: pacer.Step(); break;
                case Do::StepUnderway: pacer.Step(true); break;
                case Do::Play: pacer.Play(); break;
            }
        }
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(pacer.Paused(), c.pausedAtEnd);
    }
}

TEST(ReplayPacer, TheMatchTimeRunsAtTheSpeedAndStandsStillWhilePaused) {
    ReplayPacer pacer;
    EXPECT_FLOAT_EQ(pacer.MatchTime(0.5f), 0.5f);
    for (int speed : {2, 4, 1}) {
        pacer.SetSpeed(speed);
        EXPECT_EQ(pacer.Speed(), speed);
        EXPECT_FLOAT_EQ(pacer.MatchTime(0.25f), 0.25f * float(speed));
    }
    for (int notASpeed : {0, 3, 8, -1}) {
        pacer.SetSpeed(notASpeed);
        EXPECT_EQ(pacer.Speed(), 1) << notASpeed << " is not a speed";
    }
    pacer.SetSpeed(4);
    pacer.Pause();
    EXPECT_FLOAT_EQ(pacer.MatchTime(0.25f), 0.0f);
    EXPECT_EQ(pacer.Status(), "Replay paused");
    pacer.Step();
    EXPECT_FLOAT_EQ(pacer.MatchTime(0.25f), 1.0f) << "a step plays at the speed";
    EXPECT_EQ(pacer.Status(), "Replay step");
    pacer.Play();
    EXPECT_EQ(pacer.Status(), "Replay 4x");
}

}  // namespace
