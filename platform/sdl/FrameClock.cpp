/*
 * Hands out clamped frame steps while averaging the unclamped times into a frame rate.
 */
#include "platform/sdl/FrameClock.h"

#include <algorithm>

namespace nestovo::sdl {

double FrameClock::clampStep(double seconds) { return std::clamp(seconds, 0.0, maxStep); }

double FrameClock::tick(Clock::time_point now) {
    if (!started_) {
        started_ = true;
        last_ = now;
        return 0.0;
    }
    const double raw = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    windowSeconds_ += std::max(raw, 0.0);
    ++windowFrames_;
    // Thirty frames in 0.5 s give 60; until the first window fills, the figure stays 0.
    if (windowSeconds_ >= 0.5) {
        fps_ = windowFrames_ / windowSeconds_;
        windowSeconds_ = 0.0;
        windowFrames_ = 0;
    }
    return clampStep(raw);
}

}  // namespace nestovo::sdl
