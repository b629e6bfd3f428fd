#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "birds/FrameSet.h"
#include "platform/scene/Texture.h"

namespace nestovo::birds {

inline constexpr int kRotationFrameCount = 72;
inline constexpr int kPreviewFrameCount = 10;
/// The image shown on the steps where the perch hides its bird.
inline constexpr std::string_view kEmptyFrameName = "empty";

/// The frame set of `type`; types without their own sets get the cowbird's.
const FrameSet& frameSetFor(std::string_view type);

/// Every distinct frame prefix (eleven), cowbird last.
std::vector<std::string> framePrefixes();

/// The eleven frame sets, in the order of `framePrefixes()`.
std::vector<FrameSet> frameSets();

/// The 72 rotation image names of a frame set (e.g. one of `frameSets()`), "empty" inside its
/// hidden run.
std::vector<std::string> rotationFrameNames(const FrameSet& set);

/// The 10 preview image names of a frame set.
std::vector<std::string> previewFrameNames(const FrameSet& set);

/// The egg image of a species: the type string itself + "-egg" (not the frame prefix), so the
/// flycatcher's egg is "scissor-tailed-flycatcher-egg".
std::string eggImageName(std::string_view type);

/// Every image a bird can ask the bundle for: the named rotation frames of every set (402),
/// "empty", the preview frames (110) and the eggs of every species with its own frames. Sorted.
std::vector<std::string> allBirdImageNames();

/// The 72 rotation image names of `type`, step 0 first, "empty" inside the hidden run.
/// Built once per frame set; the reference stays valid for the life of the process.
const std::vector<std::string>& rotationFrameNames(std::string_view type);

/// The 10 preview image names of `type` ("<prefix>-preview-00" …).
const std::vector<std::string>& previewFrameNames(std::string_view type);

/// The named (not "empty") rotation images of `type`: what the bundle must hold for it.
std::vector<std::string> drawnRotationImageNames(std::string_view type);

/// The 72 rotation textures of `type`, shared table built once per frame set.
const std::vector<scene::Texture>& rotationTextureTable(std::string_view type);

/// The 10 preview textures of `type`, shared table built once per frame set.
const std::vector<scene::Texture>& previewTextureTable(std::string_view type);

}  // namespace nestovo::birds
