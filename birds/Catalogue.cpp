#include "birds/Catalogue.h"

#include <array>

namespace nestovo::birds {

namespace {

// The one table of species. Type strings are matched exactly and in full. The cardinal, dove and
// cowbird sets stay in view one step longer on each side of the turn (hidden 12–45 rather than
// 11–46); the bundle art for those steps must match.
constexpr std::array<Species, 12> kCatalogue{{
    {"black-bird", "Red-winged blackbird", "0001", {"black-bird", 11, 46}},
    {"black-capped-chickadee", "Black-capped chickadee", "0002", {"black-capped-chickadee", 11, 46}},
    {"jay", "Steller\u2019s jay", "0003", {"jay", 11, 46}},
    {"cardinal", "Northern cardinal", "0004", {"cardinal", 12, 45}},
    {"flicker", "Common flicker", "0005", {"flicker", 11, 46}},
    {"monk-parakeet", "Monk parakeet", "0006", {"monk-parakeet", 11, 46}},
    {"pine-warbler", "Pine warbler", "0007", {"pine-warbler", 11, 46}},
    {"scissor-tailed-flycatcher", "Scissor-tailed flycatcher", "0008", {"flycatcher", 11, 46}},
    {"purple-finch", "Purple finch", "0009", {"purple-finch", 11, 46}},
    {"dove", "Dove", "0000", {"dove", 12, 45}},
    {"cowbird", "Cowbird", "0000", {"cowbird", 12, 45}},
    {"hummingbird", "Rufous hummingbird", "0000", {}},
}};

// What any other type string is.
constexpr Species kUnknownSpecies{"", "Bird", "0000", {}};

}  // namespace

std::span<const Species> speciesCatalogue() { return kCatalogue; }

const Species& speciesFor(std::string_view type) {
    for (const Species& row : kCatalogue)
        if (row.type == type) return row;
    return kUnknownSpecies;
}

std::vector<std::string> speciesWithOwnFrames() {
    std::vector<std::string> types;
    for (const Species& row : kCatalogue)
        if (row.hasOwnFrames()) types.emplace_back(row.type);
    return types;
}

}  // namespace nestovo::birds
