/*
 * Translates SDL mouse and finger events into touch phases, each passed to the sink with a touch
 * id and a place in drawable pixels. Between events it remembers which touches are down and where
 * each was last seen, because cancelAll has no event to read a position from. That state is
 * updated before the sink is called, so a sink that asks for activeCount sees the touch already
 * counted or already gone.
 */
#include "platform/sdl/TouchInput.h"

#include <set>

#include <SDL.h>

namespace nestovo::sdl {
namespace {

Point mouseToPixel(int x, int y, Size windowPoints, Size drawablePixels) {
    // In a window 400 points wide with 800 pixels, sx is 2 and x 10 maps to 10.5 × 2 = 21. A
    // window size of zero falls back to a scale of 1 instead of dividing by it.
    const double sx = windowPoints.width > 0 ? drawablePixels.width / windowPoints.width : 1.0;
    const double sy = windowPoints.height > 0 ? drawablePixels.height / windowPoints.height : 1.0;
    // The centre of the pixel under the pointer.
    return {(x + 0.5) * sx, (y + 0.5) * sy};
}

}  // namespace

int TouchInput::touchIdForFinger(std::int64_t finger) {
    // With ids 1 and 3 in use, the next finger gets 2. The search starts at 1 because 0 is the
    // mouse.
    std::set<int> used;
    for (const auto& [f, entry] : fingers_) used.insert(entry.first);
    int id = 1;
    while (used.count(id)) ++id;
    return id;
}

bool TouchInput::handle(const SDL_Event& event, Size windowPoints, Size drawablePixels) {
    using scene::TouchPhase;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Touch screens also send synthetic mouse events; their fingers are handled below.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return false;
            // A second press without a release in between is consumed, but the touch does not
            // begin twice.
            if (mouseDown_) return true;
            mouseDown_ = true;
            mousePixel_ = mouseToPixel(event.button.x, event.button.y, windowPoints, drawablePixels);
            sink_(TouchPhase::Began, 0, mousePixel_);
            return true;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return false;
            mousePixel_ = mouseToPixel(event.motion.x, event.motion.y, windowPoints, drawablePixels);
            sink_(TouchPhase::Moved, 0, mousePixel_);
            return true;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return false;
            // A release can arrive after cancelAll has already ended the touch; it is consumed
            // without sending an Ended that has no Began.
            if (!mouseDown_) return true;
            mouseDown_ = false;
            mousePixel_ = mouseToPixel(event.button.x, event.button.y, windowPoints, drawablePixels);
            sink_(TouchPhase::Ended, 0, mousePixel_);
            return true;
        case SDL_FINGERDOWN: {
            // SDL gives finger positions as fractions of the window, so 0.25 across 800 pixels is
            // 200.
            const Point pixel{event.tfinger.x * drawablePixels.width, event.tfinger.y * drawablePixels.height};
            if (fingers_.count(event.tfinger.fingerId)) return true;
            const int id = touchIdForFinger(event.tfinger.fingerId);
            fingers_[event.tfinger.fingerId] = {id, pixel};
            sink_(TouchPhase::Began, id, pixel);
            return true;
        }
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            auto it = fingers_.find(event.tfinger.fingerId);
            // A finger still resting on the screen after cancelAll is no longer in the map; its
            // moves and its lift are consumed until it presses anew.
            if (it == fingers_.end()) return true;
            const Point pixel{event.tfinger.x * drawablePixels.width, event.tfinger.y * drawablePixels.height};
            const int id = it->second.first;
            if (event.type == SDL_FINGERUP) {
                fingers_.erase(it);
                sink_(TouchPhase::Ended, id, pixel);
            } else {
                it->second.second = pixel;
                sink_(TouchPhase::Moved, id, pixel);
            }
            return true;
        }
        default: return false;
    }
}

void TouchInput::cancelAll() {
    if (mouseDown_) {
        mouseDown_ = false;
        sink_(scene::TouchPhase::Cancelled, 0, mousePixel_);
    }
    // The map is emptied before the sink runs, so a sink that calls back into this object cannot
    // change the map being walked.
    auto fingers = std::move(fingers_);
    fingers_.clear();
    for (const auto& [finger, entry] : fingers) sink_(scene::TouchPhase::Cancelled, entry.first, entry.second);
}

}  // namespace nestovo::sdl
