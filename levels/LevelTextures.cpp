/*
 * Turns a level's definition into the textures its scene draws with, and gathers the image names
 * used across the whole catalogue. Loading and listing take their cloud and perch names from the
 * same two functions, so the two agree on how a name is spelled. The catalogue-wide lists pass
 * through a std::set, which drops the names that levels share and leaves the rest sorted.
 */
#include "levels/LevelTextures.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "levels/LevelCatalogue.h"

namespace nestovo::levels {

namespace {

std::vector<scene::Texture> texturesNamed(const std::vector<std::string>& names) {
    std::vector<scene::Texture> textures;
    textures.reserve(names.size());
    for (const auto& name : names) textures.push_back(scene::Texture::named(name));
    return textures;
}

}  // namespace

const std::vector<std::string>& cloudNames() {
    static const std::vector<std::string> names{"nimbostratus-0", "nimbostratus-1", "nimbostratus-2"};
    return names;
}

std::vector<std::string> perchFrameNames(std::string_view family) {
    std::vector<std::string> names;
    names.reserve(kPerchFrameCount);
    for (int frame = 0; frame < kPerchFrameCount; ++frame) {
        char number[8];
        // The zero padding makes names sort in frame order: frame 7 of "log01" is "log01-07". The
        // longest suffix, "-71", takes 4 of the 8 bytes with its terminator.
        std::snprintf(number, sizeof number, "-%02d", frame);
        names.push_back(std::string(family) + number);
    }
    return names;
}

LevelTextures loadLevelTextures(const LevelDefinition& level) {
    LevelTextures textures;
    textures.cloudTextures = texturesNamed(cloudNames());
    textures.decoyTextures = texturesNamed(level.decoyNames);
    textures.perchTextures.reserve(level.perchFamilies.size());
    // List k must stay family k, because a level's perchTextureAssignments are indices into this
    // order.
    for (const auto& family : level.perchFamilies)
        textures.perchTextures.push_back(texturesNamed(perchFrameNames(family)));
    return textures;
}

std::vector<std::string> allPerchFamilies() {
    std::set<std::string> families;
    for (const auto& level : levelCatalogue()) families.insert(level.perchFamilies.begin(), level.perchFamilies.end());
    return {families.begin(), families.end()};
}

std::vector<std::string> allDecoyNames() {
    std::set<std::string> names;
    for (const auto& level : levelCatalogue()) names.insert(level.decoyNames.begin(), level.decoyNames.end());
    return {names.begin(), names.end()};
}

std::vector<std::string> allLevelImageNames() {
    // Both calls return the same static vector, so begin and end form one valid range.
    std::set<std::string> names(cloudNames().begin(), cloudNames().end());
    for (const auto& decoy : allDecoyNames()) names.insert(decoy);
    for (const auto& family : allPerchFamilies())
        for (auto& frame : perchFrameNames(family)) names.insert(std::move(frame));
    return {names.begin(), names.end()};
}

}  // namespace nestovo::levels
