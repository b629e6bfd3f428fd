#include "birds/BirdFrames.h"

#include <array>
#include <cstdio>

namespace nestovo::birds {

namespace {

// Species with their own pictures; everything else (cowbird included) takes the last row.
// Birds drawn larger on the tower stay visible a step longer on each side (12–45 instead of 11–46).
struct FrameRow {
    std::string_view type;
    FrameSet set;
};

constexpr std::array<FrameRow, 10> kOwnFrames{{
    {"black-bird", {"black-bird", 11, 46}},
    {"black-capped-chickadee", {"black-capped-chickadee", 11, 46}},
    {"jay", {"jay", 11, 46}},
    {"cardinal", {"cardinal", 12, 45}},
    {"dove", {"dove", 12, 45}},
    {"flicker", {"flicker", 11, 46}},
    {"monk-parakeet", {"monk-parakeet", 11, 46}},
    {"pine-warbler", {"pine-warbler", 11, 46}},
    {"purple-finch", {"purple-finch", 11, 46}},
    {"scissor-tailed-flycatcher", {"flycatcher", 11, 46}},
}};

constexpr FrameSet kCowbirdFrames{"cowbird", 12, 45};
constexpr std::size_t kFrameSetCount = kOwnFrames.size() + 1;

// Index of the frame set of `type` in 0 … kFrameSetCount-1 (the cowbird last).
std::size_t frameSetIndex(std::string_view type) {
    for (std::size_t i = 0; i < kOwnFrames.size(); ++i)
        if (kOwnFrames[i].type == type) return i;
    return kOwnFrames.size();
}

const FrameSet& frameSetAt(std::size_t index) {
    return index < kOwnFrames.size() ? kOwnFrames[index].set : kCowbirdFrames;
}

std::string twoDigits(int n) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d", n);
    return buffer;
}

// Names and textures of one frame set, built once on first use. The tower asks for rotation
// frames on every drag event, so nothing is rebuilt per call.
struct FrameTables {
    std::vector<std::string> rotationNames;
    std::vector<std::string> previewNames;
    std::vector<scene::Texture> rotationTextures;
    std::vector<scene::Texture> previewTextures;

    explicit FrameTables(const FrameSet& set) {
        const std::string prefix(set.prefix);
        rotationNames.reserve(kRotationFrameCount);
        for (int step = 0; step < kRotationFrameCount; ++step)
            rotationNames.push_back(set.hides(step) ? std::string(kEmptyFrameName) : prefix + "01-" + twoDigits(step));
        for (int frame = 0; frame < kPreviewFrameCount; ++frame)
            previewNames.push_back(prefix + "-preview-" + twoDigits(frame));
        for (const auto& name : rotationNames) rotationTextures.push_back(scene::Texture::named(name));
        for (const auto& name : previewNames) previewTextures.push_back(scene::Texture::named(name));
    }
};

const FrameTables& tablesFor(std::string_view type) {
    static std::array<const FrameTables*, kFrameSetCount> tables{};
    const std::size_t index = frameSetIndex(type);
    if (!tables[index]) tables[index] = new FrameTables(frameSetAt(index));  // kept for the process
    return *tables[index];
}

}  // namespace

const FrameSet& frameSetFor(std::string_view type) { return frameSetAt(frameSetIndex(type)); }

std::vector<std::string> framePrefixes() {
    std::vector<std::string> prefixes;
    for (std::size_t i = 0; i < kFrameSetCount; ++i) prefixes.emplace_back(frameSetAt(i).prefix);
    return prefixes;
}

const std::vector<std::string>& rotationFrameNames(std::string_view type) { return tablesFor(type).rotationNames; }

const std::vector<std::string>& previewFrameNames(std::string_view type) { return tablesFor(type).previewNames; }

std::vector<std::string> drawnRotationImageNames(std::string_view type) {
    std::vector<std::string> names;
    for (const auto& name : rotationFrameNames(type))
        if (name != kEmptyFrameName) names.push_back(name);
    return names;
}

const std::vector<scene::Texture>& rotationTextureTable(std::string_view type) {
    return tablesFor(type).rotationTextures;
}

const std::vector<scene::Texture>& previewTextureTable(std::string_view type) {
    return tablesFor(type).previewTextures;
}

}  // namespace nestovo::birds
