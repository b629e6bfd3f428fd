#include "birds/Catalogue.h"

#include <array>

namespace nestovo::birds {

namespace {

// The one table of species. Type strings are matched exactly and in full.
constexpr std::array<Species, 12> kCatalogue{{
    {"black-bird", "Red-winged blackbird", "0001", true},
    {"black-capped-chickadee", "Black-capped chickadee", "0002", true},
    {"jay", "Steller\u2019s jay", "0003", true},
    {"cardinal", "Northern cardinal", "0004", true},
    {"flicker", "Common flicker", "0005", true},
    {"monk-parakeet", "Monk parakeet", "0006", true},
    {"pine-warbler", "Pine warbler", "0007", true},
    {"scissor-tailed-flycatcher", "Scissor-tailed flycatcher", "0008", true},
    {"purple-finch", "Purple finch", "0009", true},
    {"dove", "Dove", "0000", true},
    {"cowbird", "Cowbird", "0000", true},
    {"hummingbird", "Rufous hummingbird", "0000", false},
}};

// What any other type string is.
constexpr Species kUnknownSpecies{"", "Bird", "0000", false};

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
        if (row.hasOwnFrames) types.emplace_back(row.type);
    return types;
}

}  // namespace nestovo::birds
