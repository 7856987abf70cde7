/*
 * Runs the frame limiter on a simulated clock, so no real time passes. Wait gives WaitForFrameEnd
 * one callback that reads the time and one that sleeps; both move the same FakeClock, and the
 * returned frame length in seconds is compared with the limits.
 */
#include <gtest/gtest.h>

#include "Engine/Engine.h"

namespace {

// A clock that advances by a fixed step on every read, and records sleeps.
struct FakeClock {
    int64_t now = 0;
    int64_t stepPerRead = 0;
    double slept = 0;
    int reads = 0;
    int64_t Read() {
        ++reads;
        int64_t t = now;
        // Time moves only through reads and sleeps, so a spinning loop needs a non-zero step to
        // end.
        now += stepPerRead;
        return t;
    }
    void Sleep(double s) {
        slept += s;
        now += int64_t(s * 1e9);
    }
};

double Wait(FakeClock& clock, double minPeriod) {
    // The frame starts at 0 and the clock runs at 1000000000 ticks per second, matching the 1e9 in
    // Sleep.
    return WaitForFrameEnd(0, 1000000000, minPeriod, [&] { return clock.Read(); },
                           [&](double s) { clock.Sleep(s); });
}

TEST(FrameTiming, ClampsLongFrames) {
    struct Case {
        double in, out;
    } cases[] = {{1.0, 2.0 / 15.0}, {0.5, 2.0 / 15.0}, {0.1, 0.1}, {2.0 / 15.0, 2.0 / 15.0}, {0, 0}};
    for (const Case& c : cases) EXPECT_EQ(ClampFrameTime(c.in), c.out);
    EXPECT_EQ(ClampFrameTime(1.0), 0.13333333333333333);
}

TEST(FrameTiming, NeverShorterThanTheSinglePrecisionPeriod) {
    WindowSettings s;
    s.frameRate = 60;
    s.framePeriod = 1.0f / 60.0f;
    const double period = MinimumFramePeriod(s);
    // Single precision rounds 1/60 slightly up.
    EXPECT_EQ(period, double(0.016666668f));
    FakeClock clock;
    clock.stepPerRead = 100000;  // 0.1 ms per read
    double dt = Wait(clock, period);
    EXPECT_GE(dt, period);
    EXPECT_LT(dt, period + 0.002);
    EXPECT_GT(clock.slept, 0.0) << "most of the wait is slept, not spun";
    EXPECT_LT(clock.reads, 100) << "only the last stretch is spun";
}

TEST(FrameTiming, ASlowFrameDoesNotWait) {
    FakeClock clock;
    clock.now = 1000000000;  // one second has passed since the frame started
    double dt = Wait(clock, 1.0 / 60.0);
    // The full second is clamped to 2/15.
    EXPECT_EQ(dt, 2.0 / 15.0);
    EXPECT_EQ(clock.slept, 0.0);
}

TEST(FrameTiming, UncappedWhenTheFrameRateIsNotPositive) {
    WindowSettings s;
    s.frameRate = 0;
    s.framePeriod = 0;
    EXPECT_EQ(MinimumFramePeriod(s), 0.0);
    FakeClock clock;
    clock.stepPerRead = 1000;
    EXPECT_LT(Wait(clock, 0.0), 0.001);
}

}  // namespace
