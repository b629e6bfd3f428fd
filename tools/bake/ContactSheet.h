#pragma once

#include "tools/bake/Image.h"

namespace nestovo::bake {

/// One labelled picture of a representative part of the art, for reviewing it at a glance: every
/// species' first rotation frame and journal picture, every egg and decoy, one frame of each perch
/// family, one family turning, the clouds, the title frames, the particle textures and the
/// interface pictures.
Image contactSheet();

}  // namespace nestovo::bake
