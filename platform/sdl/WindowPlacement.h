#pragma once

#include <vector>

namespace nestovo::sdl {

/// A rectangle on the desktop, in screen points: a window's frame or a screen's usable area.
struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ScreenRect&) const = default;
};

/// The thickness of the window manager's frame around the window's inside, in points.
struct FrameBorders {
    int left = 0, top = 0, right = 0, bottom = 0;
};

/// The share of a screen's usable height a window opens at when no size was kept.
inline constexpr double kDefaultShareOfScreenHeight = 0.9;

/// The window's first size: `wanted` (width × height) when its frame fits in `usable`, otherwise
/// the same shape made smaller until it is at most 90 % of the usable height (and fits the width).
ScreenRect defaultWindowSize(int wantedWidth, int wantedHeight, const ScreenRect& usable,
                             const FrameBorders& frame = {});

/// The smallest window of the shape `designWidth` × `designHeight` (the picture fitted whole) in
/// which text of `smallestTextPoints` design units still shows at least `legiblePixels` tall.
/// Never larger than `largest` (a screen): a window must still fit where it opens.
ScreenRect minimumWindowSize(double designWidth, double designHeight, double smallestTextPoints, double legiblePixels,
                             const ScreenRect& largest);

/// Where a window whose frame is `frame` goes so that all of it is on a screen: on the screen it
/// overlaps most (the nearest when it overlaps none), shrunk to that screen's usable area when
/// larger, and moved the least distance that brings it wholly inside. Unchanged when it already
/// is; unchanged too when there are no screens to go by.
ScreenRect placeOnScreen(const ScreenRect& frame, const std::vector<ScreenRect>& usableScreens);

/// The corner to keep for the next launch: a window is placed by its frame's outer corner, so
/// that is what is kept, not the inside's corner (keeping the inside moved the window by the
/// frame's width at every launch).
inline ScreenRect outerFrame(int insideX, int insideY, int insideWidth, int insideHeight, const FrameBorders& b) {
    return {insideX - b.left, insideY - b.top, insideWidth + b.left + b.right, insideHeight + b.top + b.bottom};
}

}  // namespace nestovo::sdl
