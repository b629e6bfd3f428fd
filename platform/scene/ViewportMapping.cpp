#include "platform/scene/ViewportMapping.h"

#include <algorithm>

namespace nestovo::scene {

Point viewportAxisScales(const Framing& framing, Size viewport) {
    const double w = framing.area.width(), h = framing.area.height();
    if (!(w > 0.0) || !(h > 0.0) || !(viewport.width > 0.0) || !(viewport.height > 0.0)) return {1.0, 1.0};
    const double sx = viewport.width / w, sy = viewport.height / h;
    switch (framing.mode) {
        case ScaleMode::Fill: return {sx, sy};
        case ScaleMode::AspectFill: return {std::max(sx, sy), std::max(sx, sy)};
        case ScaleMode::AspectFit: return {std::min(sx, sy), std::min(sx, sy)};
        case ScaleMode::ResizeFill: return {1.0, 1.0};
    }
    return {1.0, 1.0};
}

Affine sceneToViewport(const Framing& framing, Size viewport) {
    const Point k = viewportAxisScales(framing, viewport);
    const Point c = framing.area.centre();
    // y flips: scene y grows upward, pixel rows grow downward.
    return {k.x, 0.0, 0.0, -k.y, viewport.width / 2 - c.x * k.x, viewport.height / 2 + c.y * k.y};
}

Point viewportToScene(const Framing& framing, Size viewport, Point pixel) {
    // Solved directly rather than through the inverted matrix, so that whole numbers stay whole.
    const Point k = viewportAxisScales(framing, viewport);
    const Point c = framing.area.centre();
    return {(pixel.x - viewport.width / 2) / k.x + c.x, (viewport.height / 2 - pixel.y) / k.y + c.y};
}

}  // namespace nestovo::scene
