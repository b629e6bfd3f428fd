/*
 * Works out window rectangles with plain arithmetic: a default size that fits the usable screen
 * with its borders, a minimum size that keeps the smallest text legible, and a position that
 * brings a frame onto one of the given screens. Nothing is stored between calls and no window is
 * touched. The two size functions leave x and y at 0, while placeOnScreen picks a screen, caps the
 * size and then shifts the position.
 */
#include "platform/sdl/WindowPlacement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nestovo::sdl {
namespace {

long long overlap(const ScreenRect& a, const ScreenRect& b) {
    const long long w = std::min<long long>(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const long long h = std::min<long long>(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    // Both sides are checked before multiplying, since two negative gaps would otherwise give a
    // positive area.
    return w > 0 && h > 0 ? w * h : 0;
}

// Squared distance between the rectangles' centres, in doubled points (no rounding).
long long centreDistance(const ScreenRect& a, const ScreenRect& b) {
    const long long dx = (2LL * a.x + a.width) - (2LL * b.x + b.width);
    const long long dy = (2LL * a.y + a.height) - (2LL * b.y + b.height);
    return dx * dx + dy * dy;
}

// The start of a span of `length` moved the least so that it lies within [low, low + room).
int within(int start, int length, int low, int room) {
    if (start < low) return low;
    // With room from 0 to 1920, a span of 400 starting at 1800 would end at 2200, so it moves back
    // to 1520. The length must not exceed the room, or the result would fall below low.
    if (static_cast<long long>(start) + length > static_cast<long long>(low) + room) return low + room - length;
    return start;
}

}  // namespace

ScreenRect defaultWindowSize(int wantedWidth, int wantedHeight, const ScreenRect& usable, const FrameBorders& frame) {
    ScreenRect size{0, 0, std::max(1, wantedWidth), std::max(1, wantedHeight)};
    if (usable.width <= 0 || usable.height <= 0) return size;
    const int extraW = frame.left + frame.right, extraH = frame.top + frame.bottom;
    if (size.width + extraW <= usable.width && size.height + extraH <= usable.height * kDefaultShareOfScreenHeight)
        return size;
    // The borders count towards the share of the height, so they are taken off before dividing by
    // the content's height.
    const double byHeight = (usable.height * kDefaultShareOfScreenHeight - extraH) / size.height;
    const double byWidth = static_cast<double>(usable.width - extraW) / size.width;
    // One factor for both sides keeps the window's shape. The cap of 1 means the wanted size is
    // never enlarged; the floor of 0 covers borders larger than the screen, after which each side
    // becomes 1.
    const double factor = std::clamp(std::min(byHeight, byWidth), 0.0, 1.0);
    size.width = std::max(1, static_cast<int>(std::floor(size.width * factor)));
    size.height = std::max(1, static_cast<int>(std::floor(size.height * factor)));
    return size;
}

ScreenRect minimumWindowSize(double designWidth, double designHeight, double smallestTextPoints, double legiblePixels,
                             const ScreenRect& largest) {
    // Fitted whole, the picture's scale is the window's height over the design's (or width over
    // width, whichever is less); text is smallestTextPoints × that scale.
    const double scale = smallestTextPoints > 0 ? legiblePixels / smallestTextPoints : 1.0;
    // Rounding up keeps the text from falling below the legible size. With 16-point text and 8
    // legible pixels the scale is 0.5, and a 400 × 800 design needs 200 × 400.
    ScreenRect size{0, 0, static_cast<int>(std::ceil(designWidth * scale)),
                    static_cast<int>(std::ceil(designHeight * scale))};
    if (largest.width > 0 && largest.height > 0 && (size.width > largest.width || size.height > largest.height)) {
        // The largest size wins over legibility: 200 × 400 limited to 300 × 300 shrinks by 0.75 to
        // 150 × 300. Rounding down here keeps it within the limit.
        const double factor = std::min(static_cast<double>(largest.width) / size.width,
                                       static_cast<double>(largest.height) / size.height);
        size.width = static_cast<int>(std::floor(size.width * factor));
        size.height = static_cast<int>(std::floor(size.height * factor));
    }
    size.width = std::max(size.width, 1);
    size.height = std::max(size.height, 1);
    return size;
}

ScreenRect placeOnScreen(const ScreenRect& frame, const std::vector<ScreenRect>& usableScreens) {
    const ScreenRect* best = nullptr;
    long long bestOverlap = -1, bestDistance = std::numeric_limits<long long>::max();
    for (const ScreenRect& screen : usableScreens) {
        if (screen.width <= 0 || screen.height <= 0) continue;
        const long long shared = overlap(frame, screen), distance = centreDistance(frame, screen);
        // The larger shared area wins. A frame that lies off every screen shares 0 with each, so
        // the nearest centre decides; on a full tie the earlier screen stays.
        if (shared > bestOverlap || (shared == bestOverlap && distance < bestDistance)) {
            best = &screen;
            bestOverlap = shared;
            bestDistance = distance;
        }
    }
    // Without a usable screen the frame comes back unchanged.
    if (!best) return frame;
    ScreenRect placed = frame;
    // The size is capped before the position is worked out, because within relies on a length that
    // fits the room.
    placed.width = std::min(frame.width, best->width);
    placed.height = std::min(frame.height, best->height);
    placed.x = within(frame.x, placed.width, best->x, best->width);
    placed.y = within(frame.y, placed.height, best->y, best->height);
    return placed;
}

}  // namespace nestovo::sdl
