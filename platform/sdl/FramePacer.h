#pragma once

#include <chrono>

namespace nestovo::sdl {

/// Holds the window's loop to the display's rate by sleeping. A renderer may claim to wait for
/// the display's refresh and not do it (SDL's software renderer presents at once), so the loop
/// paces itself whatever the renderer says: where presenting really waits, the frame is already
/// due and nothing more is slept. Frames are due on a fixed grid; a late frame starts the grid
/// again from now rather than rushing out the frames it missed.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    /// Paces at `framesPerSecond`; a rate the display does not report (0) or cannot mean is 60.
    explicit FramePacer(int framesPerSecond = 60) { setRate(framesPerSecond); }
    void setRate(int framesPerSecond);
    Clock::duration period() const { return period_; }

    /// How long to sleep after a frame that ended at `now` so the next one starts on time; also
    /// books that next start.
    Clock::duration untilNextFrame(Clock::time_point now);
    /// Sleeps as untilNextFrame says.
    void waitForNextFrame();
    /// Forgets the grid (after a pause in drawing: minimised, a stall).
    void restart() { started_ = false; }

private:
    Clock::duration period_{};
    Clock::time_point due_{};
    bool started_ = false;
};

}  // namespace nestovo::sdl
