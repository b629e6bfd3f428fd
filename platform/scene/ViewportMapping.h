#pragma once

#include "platform/core/Geometry.h"
#include "platform/scene/Scene.h"

namespace nestovo::scene {

/// What a viewport shows of a scene: the rectangle `area` of scene points, brought to the viewport
/// by `mode` around the area's centre. Aspect fill scales uniformly until the area covers the whole
/// viewport, cropping the overflow; aspect fit until the whole area fits; fill stretches each axis;
/// resize-fill maps one point to one pixel.
struct Framing {
    ScaleMode mode = ScaleMode::AspectFill;
    SceneRect area = SceneRect::around(kDefaultSceneSize);

    /// The whole of a scene of `sceneSize` (its centre is its origin).
    static Framing whole(Size sceneSize, ScaleMode mode = ScaleMode::AspectFill) {
        return {mode, SceneRect::around(sceneSize)};
    }
    friend bool operator==(const Framing&, const Framing&) = default;
};

/// The one mapping between scene points (y up) and viewport pixels (origin top-left, y down): the
/// renderer draws with it and the view maps touches with it, so a touch always lands on the point
/// drawn under it.
Affine sceneToViewport(const Framing& framing, Size viewportPixels);

/// The inverse: a viewport pixel to the scene point drawn there.
Point viewportToScene(const Framing& framing, Size viewportPixels, Point pixel);

/// Pixels per scene point along each axis.
Point viewportAxisScales(const Framing& framing, Size viewportPixels);

}  // namespace nestovo::scene
