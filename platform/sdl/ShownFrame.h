#pragma once

#include "platform/core/Geometry.h"
#include "platform/scene/DrawList.h"

namespace nestovo::sdl {

/// What the window shows now, so a frame that would draw the same picture again is not drawn:
/// a paused game, an open card and a settled title then cost the events and the scene's own
/// picture, not a redraw and a present at the display's rate. Whatever was shown stays on
/// screen meanwhile; the window system asks again when it has lost it (`forget`).
class ShownFrame {
public:
    /// Whether `list`, drawn `pixels` large, differs from what is shown; once it is drawn,
    /// `shown` takes it (by swapping: `list` is left with the old picture's storage to refill).
    bool differs(const scene::DrawList& list, Size pixels) const {
        return !known_ || pixels != pixels_ || !(list == shown_);
    }
    void shown(scene::DrawList& list, Size pixels) {
        shown_.layers.swap(list.layers);
        shown_.overlay = list.overlay;
        pixels_ = pixels;
        known_ = true;
    }
    /// The screen no longer holds the picture (exposed, resized, drawn over): draw the next frame.
    void forget() { known_ = false; }

private:
    scene::DrawList shown_;
    Size pixels_;
    bool known_ = false;
};

}  // namespace nestovo::sdl
