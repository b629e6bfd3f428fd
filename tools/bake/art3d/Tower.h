#pragma once

#include "levels/SceneSchema.h"
#include "tools/bake/art3d/Art3D.h"
#include "tools/bake/art3d/Renderer.h"
#include "tools/bake/art3d/Vec.h"

// The tower's shared geometry: how a frame number turns the tower, where the camera stands and
// where a bird stands on every perch. Object space: y up, +x from the tower's axis out to the
// perch's front end, the mounting point at the origin.
namespace nestovo::bake::art3d {

/// Each frame turns the tower by this much: the rotation frames make one whole turn (5°).
inline constexpr double kFrameStepDegrees = 360.0 / levels::schema::kRotationFrames;
/// Where the front end points at frame 0, in degrees from screen-right toward the far side. Frames
/// 11…46 (55°…230°) are then exactly the frames whose front end is behind the axis, centred on
/// straight behind (frame 28.5 → 90°).
inline constexpr double kFrontPhaseDegrees = -52.5;
/// How far the camera looks down on the tower.
inline constexpr double kElevationDegrees = 14.0;
/// Where a bird's feet rest on every perch: on the front end, on top.
inline constexpr Vec3 kBirdStand{126.0, 6.0, 0.0};
/// Birds on the tower are drawn this much larger than their nominal size, to read well small: a
/// bird stands about as tall as the spacing of two perches, and may overlap the perch above it.
inline constexpr double kBirdScale = 1.55;
/// The pole segment each perch is mounted on, as tall as the perch spacing so stacked perches join up.
inline constexpr double kPoleRadius = 6.5;
inline constexpr double kPoleHalfHeight = levels::schema::kPerchSpacing / 2.0;

/// The direction the front end points at a frame, as the camera's turn (radians).
inline double frameTurn(int frame) { return radians(frame * kFrameStepDegrees + kFrontPhaseDegrees); }

/// The camera of a perch or bird rotation frame.
inline Camera towerCamera(int frame) {
    Camera c;
    c.width = kPerchFrameWidth;
    c.height = kPerchFrameHeight;
    c.originX = kPerchFrameWidth / 2.0;
    c.originY = kPerchMountY;
    c.scale = 1.0;
    c.turn = frameTurn(frame);
    c.elevation = radians(kElevationDegrees);
    c.supersample = 3;
    return c;
}

}  // namespace nestovo::bake::art3d
