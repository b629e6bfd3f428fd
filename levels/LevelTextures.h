#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "levels/LevelDefinition.h"
#include "levels/SceneSchema.h"
#include "platform/scene/Texture.h"

namespace nestovo::levels {

/// Frames in every perch family's list: one for each of the tower's turning steps.
inline constexpr int kPerchFrameCount = schema::kRotationFrames;

/// A level's texture set, as its scene keeps it.
struct LevelTextures {
    std::vector<scene::Texture> cloudTextures;
    std::vector<scene::Texture> decoyTextures;
    /// One 72-frame list per perch family, in the level's family order.
    std::vector<std::vector<scene::Texture>> perchTextures;
};

/// Makes the three lists of `level`: the three clouds, its decoys, its perch frame lists.
LevelTextures loadLevelTextures(const LevelDefinition& level);

/// The cloud image names, the same in every level.
const std::vector<std::string>& cloudNames();

/// The 72 frame names of a perch family: "<family>-00" … "<family>-71".
std::vector<std::string> perchFrameNames(std::string_view family);

/// Every perch family used by any level, each once, sorted.
std::vector<std::string> allPerchFamilies();

/// Every decoy name used by any level, each once, sorted.
std::vector<std::string> allDecoyNames();

/// Every image any level's texture set asks for (clouds, decoys, every frame of every perch
/// family), each once, sorted.
std::vector<std::string> allLevelImageNames();

}  // namespace nestovo::levels
