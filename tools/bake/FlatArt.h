#pragma once

#include <span>
#include <string_view>

#include "levels/TitleFrames.h"
#include "tools/bake/Image.h"

// The baker's flat (not turning) art: title frames, clouds, particle textures and the interface
// pictures of the scene files. The tower's art is in art3d/.
namespace nestovo::bake::art {

/// Frames of the title's start button.
inline constexpr int kTitleFrameCount = levels::kStartButtonFrames;
inline constexpr int kTitleFrameSize = 420;
inline constexpr int kCloudCount = 3;
inline constexpr int kCloudWidth = 240;
inline constexpr int kCloudHeight = 120;

/// A fully transparent picture ("empty").
Image empty();
/// Title frame k (0…11) of the start button: a dotted circle, a nest and `word` (the player's
/// language's "Start", in capitals) drawn dot by dot; frame 11 is the finished button.
Image titleFrame(int k, std::string_view word);
/// Whether the start button can show `word`: letters A to Z only (in either case), short enough
/// to fit inside the ring at the smallest size.
bool fitsStartButton(std::string_view word);
/// The game's name as the title scene shows it in its sky.
inline constexpr std::string_view kGameName = "Nestovo";
inline constexpr std::string_view kTitleNameImage = "title-name";
inline constexpr float kTitleNameCell = 8.0f;
inline constexpr int kTitleNameWidth = 360;
inline constexpr int kTitleNameHeight = 70;
/// The name drawn dot by dot in the start ring's white.
Image titleName();
/// The title's landscape: the spring hills at kTitleHillsScale pixels a point.
inline constexpr std::string_view kTitleHillsImage = "title-hills";
inline constexpr float kTitleHillsScale = 0.5f;
/// Cloud k (0…2): a soft grey-white rain cloud.
Image cloud(int k);

/// A picture made by name.
struct NamedArt {
    std::string_view name;
    Image (*paint)();
};

/// The particle textures ("particle-snow", …).
std::span<const NamedArt> particleTextures();
/// The interface pictures the scene files name ("strike", "curtain", "overlay-gameover", …).
std::span<const NamedArt> interfaceArt();
/// The colour at the foot of a season's hills, where the plain ground below them begins.
const char* backdropGroundColor(int season);
inline constexpr int kIconSize = 256;
/// The application icon (kIconSize square, the size the bundle keeps for the window).
Image icon();
/// The application icon `size` pixels square, from 1 to 512: the icon theme wants it from 48 to 512.
Image iconAt(int size);

}  // namespace nestovo::bake::art
