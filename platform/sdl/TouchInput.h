#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "platform/core/Geometry.h"
#include "platform/scene/Touch.h"

union SDL_Event;

namespace nestovo::sdl {

/// Turns SDL's mouse and finger events into touches located in drawable pixels (origin
/// top-left). The mouse is touch 0: button down begins it, motion while down moves it, button up
/// ends it. Each finger of a touch screen gets the smallest free touch id from 1 up for as long
/// as it is down. Losing the window's focus cancels every touch in progress.
class TouchInput {
public:
    using Sink = std::function<void(scene::TouchPhase phase, int touchId, Point pixel)>;

    explicit TouchInput(Sink sink) : sink_(std::move(sink)) {}

    /// Handles one event; `windowPoints` and `drawablePixels` give the window's size in points
    /// (mouse coordinates) and in pixels (what is drawn). Returns whether it was a touch event.
    bool handle(const SDL_Event& event, Size windowPoints, Size drawablePixels);
    /// Cancels every touch in progress (focus loss).
    void cancelAll();
    /// Touches currently down.
    std::size_t activeCount() const { return (mouseDown_ ? 1 : 0) + fingers_.size(); }

private:
    int touchIdForFinger(std::int64_t finger);

    Sink sink_;
    bool mouseDown_ = false;
    Point mousePixel_;
    std::map<std::int64_t, std::pair<int, Point>> fingers_;  // SDL finger -> (touch id, last pixel)
};

}  // namespace nestovo::sdl
