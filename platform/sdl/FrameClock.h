#pragma once

#include <chrono>

namespace nestovo::sdl {

/// Turns the wall clock into frame steps for the view: each step is the real time since the
/// previous one, clamped to `maxStep` so a stall (a debugger, a dragged window) does not throw
/// the game forward. Also keeps a smoothed frames-per-second figure for the overlay.
class FrameClock {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr double maxStep = 0.1;

    /// The clamped seconds since the previous tick (0 on the first tick).
    double tick(Clock::time_point now = Clock::now());
    /// Forgets the previous tick, so time spent minimised is not counted.
    void restart() { started_ = false; }
    /// Frames per second, averaged over roughly the last half second.
    double framesPerSecond() const { return fps_; }

    /// Clamps a raw step to 0 … maxStep.
    static double clampStep(double seconds);

private:
    bool started_ = false;
    Clock::time_point last_{};
    double fps_ = 0.0;
    double windowSeconds_ = 0.0;
    int windowFrames_ = 0;
};

}  // namespace nestovo::sdl
