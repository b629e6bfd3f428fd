#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/bake/Image.h"

// The turning tower's art, rendered by our own small software 3-D renderer. One camera, one light
// for the whole tower: frame k shows the tower turned by k × 5° about its vertical axis.
//
// Geometry contract shared with the scene files (every frame of one kind has the same size and
// origin, so a perch, the bird on it and the perch below line up):
// - perch and bird rotation frames are kPerchFrameWidth × kPerchFrameHeight pixels (1 px = 1 point);
//   the tower's axis is at x = width / 2 and the perch's mounting point (where it meets the pole)
//   at y = kPerchMountY from the top; perches are stacked 45 points apart;
// - the bird stands on the front (outer) end of its perch and turns with it; its frame for step k
//   overlays the perch frame for step k exactly;
// - previews are kPreviewSize square, eggs kEggWidth × kEggHeight, decoys kDecoySize square.
namespace nestovo::bake::art3d {

inline constexpr int kPerchFrameWidth = 400;
inline constexpr int kPerchFrameHeight = 200;
inline constexpr int kPerchMountY = 110;
inline constexpr int kPreviewSize = 360;
inline constexpr int kEggWidth = 48;
inline constexpr int kEggHeight = 60;
inline constexpr int kDecoySize = 64;

/// Frame 0…71 of a perch family ("house01" … "pumpkin03").
Image renderPerchFrame(std::string_view family, int frame);
// The bird and egg painters throw std::invalid_argument for a type without art.
/// Rotation frame 0…71 of a bird by catalogue type ("jay", "scissor-tailed-flycatcher", …).
/// Frames in the species' hidden run are never asked for (they use the image "empty").
Image renderBirdFrame(std::string_view type, int frame);
/// Preview frame 0…9 of a bird by catalogue type: a short hello; frame 9 is the journal picture.
Image renderBirdPreview(std::string_view type, int frame);
/// The egg of a species by catalogue type ("scissor-tailed-flycatcher", "cowbird", …).
Image renderEgg(std::string_view type);
/// True when `type` has an egg here.
bool hasEggArt(std::string_view type);
/// Every way the species catalogue and the art disagree, one line each: a species shown with its
/// own pictures that has no bird, a species without an egg. Empty when the bake can go on.
std::vector<std::string> missingSpeciesArt();

/// Decoy 0…13: everyday objects, a few deliberately egg-like.
Image renderDecoy(int index);

}  // namespace nestovo::bake::art3d
