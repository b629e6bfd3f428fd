#include "birds/BirdFrames.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>

#include "birds/Catalogue.h"

namespace nestovo::birds {

namespace {

// The species whose pictures stand in for every species without its own.
constexpr std::string_view kFallbackType = "cowbird";

// The frame sets, one for each species with its own pictures, in catalogue order; every other
// type string shows the cowbird's, which is last among them.
const std::vector<FrameSet>& ownFrameSets() {
    static const std::vector<FrameSet> sets = [] {
        std::vector<FrameSet> list;
        for (const Species& species : speciesCatalogue())
            if (species.hasOwnFrames() && species.type != kFallbackType) list.push_back(species.frames);
        list.push_back(speciesFor(kFallbackType).frames);
        return list;
    }();
    return sets;
}

// Index of the frame set of `type` (the cowbird's, last, for a type without its own).
std::size_t frameSetIndex(std::string_view type) {
    const Species& species = speciesFor(type);
    const auto& sets = ownFrameSets();
    if (!species.hasOwnFrames()) return sets.size() - 1;
    for (std::size_t i = 0; i < sets.size(); ++i)
        if (sets[i].prefix == species.frames.prefix) return i;
    return sets.size() - 1;
}

const FrameSet& frameSetAt(std::size_t index) { return ownFrameSets()[index]; }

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

    explicit FrameTables(const FrameSet& set) : rotationNames(rotationNamesOf(set)), previewNames(previewNamesOf(set)) {
        for (const auto& name : rotationNames) rotationTextures.push_back(scene::Texture::named(name));
        for (const auto& name : previewNames) previewTextures.push_back(scene::Texture::named(name));
    }
};

// All eleven tables are built together on first use (a thread-safe static), about 900 names.
const FrameTables& tablesFor(std::string_view type) {
    static const std::vector<FrameTables> tables = [] {
        std::vector<FrameTables> all;
        all.reserve(ownFrameSets().size());
        for (const FrameSet& set : ownFrameSets()) all.emplace_back(set);
        return all;
    }();
    return tables[frameSetIndex(type)];
}

}  // namespace

const FrameSet& frameSetFor(std::string_view type) { return frameSetAt(frameSetIndex(type)); }

std::vector<std::string> framePrefixes() {
    std::vector<std::string> prefixes;
    for (const FrameSet& set : ownFrameSets()) prefixes.emplace_back(set.prefix);
    return prefixes;
}

std::vector<FrameSet> frameSets() { return ownFrameSets(); }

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
