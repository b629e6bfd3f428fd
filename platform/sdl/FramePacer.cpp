#include "platform/sdl/FramePacer.h"

#include <thread>

namespace nestovo::sdl {

void FramePacer::setRate(int framesPerSecond) {
    // Below 30 a display is misreporting; above 240 the sleep is not worth its precision.
    if (framesPerSecond < 30 || framesPerSecond > 240) framesPerSecond = 60;
    period_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond));
}

FramePacer::Clock::duration FramePacer::untilNextFrame(Clock::time_point now) {
    if (!started_) {
        started_ = true;
        due_ = now;
    }
    due_ += period_;
    if (due_ <= now) {
        // Late (a slow frame, a busy machine): start the next frame now, on a new grid.
        due_ = now;
        return Clock::duration::zero();
    }
    // Far ahead means the clock or the grid is off (the rate changed): never sleep past a period.
    if (due_ - now > period_) due_ = now + period_;
    return due_ - now;
}

void FramePacer::waitForNextFrame() {
    const auto wait = untilNextFrame(Clock::now());
    if (wait > Clock::duration::zero()) std::this_thread::sleep_for(wait);
}

}  // namespace nestovo::sdl
