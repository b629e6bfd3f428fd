#include "birds/BirdFrames.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>

#include "birds/Catalogue.h"

namespace nestovo::birds {

namespace {

// Species with their own pictures; everything else (cowbird included) takes the last row.
// The cardinal, dove and cowbird sets stay in view one step longer on each side of the turn
// (hidden 12–45 rather than 11–46); the bundle art for those steps must match.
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

std::vector<std::string> rotationNamesOf(const FrameSet& set) {
    const std::string prefix(set.prefix);
    std::vector<std::string> names;
    names.reserve(kRotationFrameCount);
    for (int step = 0; step < kRotationFrameCount; ++step)
        names.push_back(set.hides(step) ? std::string(kEmptyFrameName) : prefix + "01-" + twoDigits(step));
    return names;
}

std::vector<std::string> previewNamesOf(const FrameSet& set) {
    std::vector<std::string> names;
    names.reserve(kPreviewFrameCount);
    for (int frame = 0; frame < kPreviewFrameCount; ++frame)
        names.push_back(std::string(set.prefix) + "-preview-" + twoDigits(frame));
    return names;
}

// Names and textures of one frame set, built once on first use. The tower asks for rotation
// frames on every drag event, so nothing is rebuilt per call.
struct FrameTables {
    std::vector<std::string> rotationNames;
    std::vector<std::string> previewNames;
    std::vector<scene::Texture> rotationTextures;
    std::vector<scene::Texture> previewTextures;

    explicit FrameTables(const FrameSet& set)
        : rotationNames(rotationNamesOf(set)), previewNames(previewNamesOf(set)) {
        for (const auto& name : rotationNames) rotationTextures.push_back(scene::Texture::named(name));
        for (const auto& name : previewNames) previewTextures.push_back(scene::Texture::named(name));
    }
};

// All eleven tables are built together on first use (a thread-safe static), about 900 names.
const FrameTables& tablesFor(std::string_view type) {
    static const std::vector<FrameTables> tables = [] {
        std::vector<FrameTables> all;
        all.reserve(kFrameSetCount);
        for (std::size_t i = 0; i < kFrameSetCount; ++i) all.emplace_back(frameSetAt(i));
        return all;
    }();
    return tables[frameSetIndex(type)];
}

}  // namespace

const FrameSet& frameSetFor(std::string_view type) { return frameSetAt(frameSetIndex(type)); }

std::vector<std::string> framePrefixes() {
    std::vector<std::string> prefixes;
    for (std::size_t i = 0; i < kFrameSetCount; ++i) prefixes.emplace_back(frameSetAt(i).prefix);
    return prefixes;
}

std::vector<FrameSet> frameSets() {
    std::vector<FrameSet> sets;
    for (std::size_t i = 0; i < kFrameSetCount; ++i) sets.push_back(frameSetAt(i));
    return sets;
}

std::vector<std::string> rotationFrameNames(const FrameSet& set) { return rotationNamesOf(set); }

std::vector<std::string> previewFrameNames(const FrameSet& set) { return previewNamesOf(set); }

std::string eggImageName(std::string_view type) { return std::string(type) + "-egg"; }

std::vector<std::string> allBirdImageNames() {
    std::set<std::string> names;
    for (const FrameSet& set : frameSets()) {
        for (auto& name : rotationNamesOf(set)) names.insert(std::move(name));
        for (auto& name : previewNamesOf(set)) names.insert(std::move(name));
    }
    for (const auto& type : speciesWithOwnFrames()) names.insert(eggImageName(type));
    return {names.begin(), names.end()};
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
