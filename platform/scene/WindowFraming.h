#pragma once

#include "platform/core/Geometry.h"
#include "platform/scene/Scene.h"

namespace nestovo::scene {

/// The rectangle of scene points to fit into a window of `viewport` pixels, for a scene of
/// `sceneSize` whose `playArea` must stay in sight.
///
/// A window of the scene's own shape, or a narrower one, shows the whole scene, as it always
/// has. A wider window shows the scene's full width (and the play area's, where wider) and only
/// as much height as the play area needs, and no less than the width asks for: what is playable
/// is scaled up to use the window's height instead of standing small in a mostly empty sky. The
/// frame stays inside the scene's height where it fits there, otherwise it centres on the play
/// area. Near the scene's own shape the frame is close to the whole scene, so that resizing a
/// window across that shape does not jump.
SceneRect frameForWindow(Size sceneSize, const SceneRect& playArea, Size viewport);
/// Whether `frameForWindow` looks at the play area at all: false for a window no wider than the
/// scene's shape (or an empty one), which shows the whole scene whatever is playable.
bool framesPlayArea(Size sceneSize, Size viewport);

}  // namespace nestovo::scene
