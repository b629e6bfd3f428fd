#pragma once

#include <string_view>

#include "tools/bake/art3d/Mesh.h"

namespace nestovo::bake::art3d {

/// How a bird holds itself in one picture. All zero is perched at rest.
struct BirdPose {
    double hop = 0;       // lift off the perch (bird units)
    double crouch = 0;    // 0…1, ready to spring
    double wings = 0;     // 0 folded … 1 raised high
    double headTurn = 0;  // radians about the vertical, + toward the bird's left
    double headTilt = 0;  // radians, + tips the head to the bird's right
};

/// True when `type` (a type string of the game's species catalogue) has a bird here.
bool hasBirdArt(std::string_view type);
/// A bird by its catalogue type ("jay", "scissor-tailed-flycatcher", "cowbird", …), facing +x
/// with its feet at the origin, in bird units scaled to the species' size (roughly one point each
/// on the tower). Throws std::invalid_argument for a type without art.
Mesh buildBird(std::string_view type, const BirdPose& pose);

}  // namespace nestovo::bake::art3d
