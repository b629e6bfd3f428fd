#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/FramePacer.h"

namespace nestovo::sdl {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// Frames that end at the given times (ms after the first frame began) sleep so that the next one
// starts on the 60 Hz grid; a late frame starts the next one at once and the grid moves with it.
TEST(FramePacer, SleepsToTheGridAndNeverCatchesUpInABurst) {
    const struct {
        const char* what;
        std::vector<double> frameEnds;  // ms
        std::vector<double> sleeps;     // ms
    } cases[] = {
        {"quick frames sleep out the rest of each period", {2, 18.667, 35.333}, {14.667, 14.667, 14.667}},
        {"a frame that already waited for the display sleeps nothing", {16.667, 33.333}, {0, 0}},
        {"a late frame starts the next at once, then the grid follows it", {40, 42, 58.667}, {0, 14.667, 14.667}},
    };
    for (const auto& c : cases) {
        FramePacer pacer(60);
        const auto begin = FramePacer::Clock::time_point{} + 1h;
        pacer.untilNextFrame(begin - pacer.period());  // the frame before the first: due at `begin`
        for (std::size_t i = 0; i < c.frameEnds.size(); ++i) {
            const auto end =
                begin + duration_cast<FramePacer::Clock::duration>(duration<double, std::milli>(c.frameEnds[i]));
            const double slept = duration<double, std::milli>(pacer.untilNextFrame(end)).count();
            EXPECT_NEAR(slept, c.sleeps[i], 0.01) << c.what << ", frame " << i;
        }
    }
}

TEST(FramePacer, RatesTheDisplayCannotMeanAreSixty) {
    const struct {
        int asked;
        double periodMs;
    } cases[] = {{60, 16.667}, {144, 6.944}, {0, 16.667}, {-5, 16.667}, {1000, 16.667}, {30, 33.333}};
    for (const auto& c : cases) {
        const double periodMs = duration<double, std::milli>(FramePacer(c.asked).period()).count();
        EXPECT_NEAR(periodMs, c.periodMs, 0.001) << c.asked;
    }
}

TEST(FramePacer, RestartBeginsANewGrid) {
    FramePacer pacer(60);
    const auto start = FramePacer::Clock::time_point{} + 1h;
    pacer.untilNextFrame(start);
    pacer.restart();
    // Ten minutes away: the first frame back is paced from its own end, not from the old grid.
    EXPECT_EQ(pacer.untilNextFrame(start + 10min), pacer.period());
}

}  // namespace
}  // namespace nestovo::sdl
