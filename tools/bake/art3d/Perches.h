#pragma once

#include <string_view>

#include "tools/bake/art3d/Mesh.h"

namespace nestovo::bake::art3d {

/// The mesh of a perch family ("house01" … "pumpkin03") on its pole segment, in tower object space
/// (mount at the origin, front end along +x). An unknown family gives a plain log.
Mesh buildPerch(std::string_view family);

}  // namespace nestovo::bake::art3d
