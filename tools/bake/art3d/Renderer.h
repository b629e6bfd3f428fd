#pragma once

#include <vector>

#include "tools/bake/Image.h"
#include "tools/bake/art3d/Mesh.h"

// The tower's software rasteriser: orthographic camera a little above the horizon, one light fixed
// to the camera, z-buffered supersampling resolved to straight alpha.
namespace nestovo::bake::art3d {

/// Where the camera stands. The object is turned about its vertical axis by `turn` (radians; a
/// positive turn carries +x away from the viewer), then tilted by `elevation` so the camera looks
/// slightly down on it; object point (0, 0, 0) lands on pixel (originX, originY), y pointing down.
struct Camera {
    int width = 0;
    int height = 0;
    double originX = 0;
    double originY = 0;
    double scale = 1;  // pixels per object unit
    double turn = 0;
    double elevation = 0;
    int supersample = 3;  // samples per pixel along each axis
};

/// Renders the meshes together (sharing one z-buffer) into a transparent picture.
Image render(const Camera& camera, const std::vector<const Mesh*>& meshes);

/// The screen point (pixels) where an object point lands.
Vec3 project(const Camera& camera, Vec3 point);

/// Sets the camera's scale and origin so the mesh, seen from its turn and elevation, fills the
/// given share of the picture's width and height and sits in its middle.
void fitCamera(Camera& camera, const Mesh& mesh, double fill);

}  // namespace nestovo::bake::art3d
