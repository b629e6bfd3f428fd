/*
 * Feeds FrameClock made-up time points, so no test sleeps or depends on the machine's speed.
 * tick() returns the seconds since the previous tick, limited to 0 to 0.1.
 */
#include <gtest/gtest.h>

#include "platform/sdl/FrameClock.h"

namespace nestovo::sdl {
namespace {

using namespace std::chrono_literals;

TEST(FrameClock, StepsAreRealTimeClampedToATenthOfASecond) {
    const struct {
        std::chrono::milliseconds gap;
        double expected;
    } cases[] = {{16ms, 0.016}, {100ms, 0.1}, {101ms, 0.1}, {3000ms, 0.1}, {0ms, 0.0}};
    for (const auto& c : cases) {
        FrameClock clock;
        const auto start = FrameClock::Clock::time_point{} + 1h;
        EXPECT_EQ(clock.tick(start), 0.0) << "the first tick has no previous frame";
        EXPECT_NEAR(clock.tick(start + c.gap), c.expected, 1e-9) << c.gap.count() << " ms";
    }
}

TEST(FrameClock, RestartForgetsTimeSpentAway) {
    FrameClock clock;
    const auto start = FrameClock::Clock::time_point{} + 1h;
    clock.tick(start);
    clock.restart();
    // Without the restart this tick would return the clamped 0.1, not 0.
    EXPECT_EQ(clock.tick(start + 10min), 0.0);
    EXPECT_NEAR(clock.tick(start + 10min + 20ms), 0.02, 1e-9);
}

TEST(FrameClock, CountsFramesPerSecond) {
    FrameClock clock;
    auto t = FrameClock::Clock::time_point{} + 1h;
    clock.tick(t);
    // Sixty ticks of 20 ms span 1.2 seconds, and 1 / 0.02 gives the 50 frames per second expected
    // below.
    for (int i = 0; i < 60; ++i) clock.tick(t += 20ms);
    EXPECT_NEAR(clock.framesPerSecond(), 50.0, 0.5);
}

TEST(FrameClock, BackwardsClockGivesNoNegativeStep) { EXPECT_EQ(FrameClock::clampStep(-0.5), 0.0); }

}  // namespace
}  // namespace nestovo::sdl
