#pragma once

#include <vector>

#include "platform/scene/Node.h"
#include "platform/scene/Texture.h"

namespace nestovo::scene {

/// The textures a node tree can draw as it stands: every sprite's and emitter's, hidden and
/// transparent nodes included (a curtain still closed, a card not yet shown), each once, in
/// tree order. What a window decodes ahead when a scene is presented, before it is first drawn.
/// Textures an action will switch to later are not known here.
std::vector<Texture> texturesIn(const Node& root);

}  // namespace nestovo::scene
