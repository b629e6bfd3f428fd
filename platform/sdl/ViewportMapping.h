#pragma once

#include "platform/core/Geometry.h"
#include "platform/scene/Scene.h"

namespace nestovo::sdl {

/// Maps a scene's points (origin at the scene centre, y up) to viewport pixels (origin top-left,
/// y down) under a scale mode. Aspect fill scales uniformly until the scene covers the whole
/// viewport and centres it, cropping the overflow; aspect fit scales until the whole scene fits;
/// fill stretches each axis; resize-fill maps one point to one pixel around the centre.
Affine sceneToViewport(scene::ScaleMode mode, Size sceneSize, Size viewportPixels);

/// The inverse mapping: a viewport pixel to the scene point drawn there.
Point viewportToScene(scene::ScaleMode mode, Size sceneSize, Size viewportPixels, Point pixel);

}  // namespace nestovo::sdl
