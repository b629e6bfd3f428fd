/*
 * Computes the transform from a scene's centred, y-up points to viewport pixels, and inverts that
 * same transform to find the scene point under a pixel, so drawing and hit positions agree.
 */
#include "platform/sdl/ViewportMapping.h"

#include <algorithm>

namespace nestovo::sdl {

Affine sceneToViewport(scene::ScaleMode mode, Size sceneSize, Size viewportPixels) {
    double sx = 1.0, sy = 1.0;
    // An empty scene size keeps the scale at 1 and avoids a division by zero.
    if (sceneSize.width > 0.0 && sceneSize.height > 0.0) {
        const double fx = viewportPixels.width / sceneSize.width;
        const double fy = viewportPixels.height / sceneSize.height;
        switch (mode) {
            // A 100 × 200 scene in a 400 × 400 viewport has fx 4 and fy 2: AspectFill takes 4,
            // AspectFit takes 2.
            case scene::ScaleMode::AspectFill: sx = sy = std::max(fx, fy); break;
            case scene::ScaleMode::AspectFit: sx = sy = std::min(fx, fy); break;
            case scene::ScaleMode::Fill: sx = fx; sy = fy; break;
            case scene::ScaleMode::ResizeFill: break;
        }
    }
    // y flips: scene y grows upward, pixel rows grow downward.
    return {sx, 0.0, 0.0, -sy, viewportPixels.width / 2.0, viewportPixels.height / 2.0};
}

Point viewportToScene(scene::ScaleMode mode, Size sceneSize, Size viewportPixels, Point pixel) {
    return sceneToViewport(mode, sceneSize, viewportPixels).inverted().apply(pixel);
}

}  // namespace nestovo::sdl
