#pragma once

#include <string>

#include "platform/scene/DrawList.h"
#include "platform/scene/ResourceBundle.h"
#include "platform/scene/Scene.h"

namespace nestovo::sdl {

/// Draws `list` with SDL's software renderer into an offscreen picture of `width` × `height`
/// pixels (each layer mapped by its framing, as in the window) and writes it to `path` as a PNG.
/// Needs no display and no window; images come from `images`, text from the system fonts. Returns false,
/// after one console line saying why, when the picture cannot be made or written. The renderer
/// and its decoded images are kept between calls of the same size and bundle.
bool snapshotToPng(const scene::DrawList& list, const scene::ResourceBundle& images, int width, int height,
                   const std::string& path);

/// Releases what snapshots keep between calls (decoded images, the offscreen picture).
void releaseSnapshotResources();

}  // namespace nestovo::sdl
