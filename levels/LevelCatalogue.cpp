#include "levels/LevelCatalogue.h"

#include "levels/HexColor.h"

namespace nestovo::levels {

namespace {

// The perch offsets most levels use: each perch a quarter turn (18 frames) or half turn from the
// one below it, so neighbours never hide their birds at the same time.
const std::vector<int> kQuarterTurns{0, 36, 18, 54, 0, 36, 18, 54, 0, 36, 18, 54};

const std::vector<std::string> kHouseDecoys{"decoy-5", "decoy-9"};
const std::vector<std::string> kLogDecoys{"decoy-5", "decoy-6", "decoy-9", "decoy-13"};
const std::vector<std::string> kCactusDecoys{"decoy-10", "decoy-11"};
const std::vector<std::string> kDonutDecoys{"decoy-2", "decoy-7"};

LevelDefinition row(std::string name, std::string next, std::string hex, Season season, std::string seasonFile,
                    std::string nightFile, int perchMaximum, double gracePeriod, std::vector<int> rotations,
                    std::vector<int> assignments, std::vector<std::string> candidates,
                    std::vector<std::string> decoys, std::vector<std::string> families) {
    LevelDefinition level;
    level.name = std::move(name);
    level.nextScene = std::move(next);
    level.levelColor = colorFromHex(hex);
    level.levelColorHex = std::move(hex);
    level.levelSeason = season;
    level.seasonEffectFile = std::move(seasonFile);
    level.nightEffectFile = std::move(nightFile);
    level.perchMaximum = perchMaximum;
    level.gracePeriod = gracePeriod;
    level.perchRotations = std::move(rotations);
    level.perchTextureAssignments = std::move(assignments);
    level.birdCandidates = std::move(candidates);
    level.decoyNames = std::move(decoys);
    level.perchFamilies = std::move(families);
    return level;
}

// The one table of levels, in play order from LevelOne, then LevelSeven (reached only from a save).
std::vector<LevelDefinition> makeCatalogue() {
    const std::vector<int> twelveZeros(12, 0);
    const std::vector<int> sixZeros(6, 0);
    return {
        row("LevelOne", "LevelTwo", "#b0d6dd", kSpring, "Spring.sks", "Night.sks", 4, 3.0, kQuarterTurns,
            {0, 1, 0, 1}, {"cardinal", "dove"}, kHouseDecoys, {"house01", "house03"}),
        row("LevelTwo", "LevelThree", "#c9edab", kAutumn, "Autumn.sks", "Night.sks", 6, 3.0, kQuarterTurns,
            {2, 0, 1, 0, 2, 0}, {"flicker", "jay"}, kLogDecoys, {"log01", "log02", "log04"}),
        row("LevelThree", "LevelFour", "#b0ddc7", kSummer, "Summer.sks", "Night.sks", 6, 3.0, kQuarterTurns,
            {0, 2, 0, 2, 0, 1}, {"black-bird", "jay"}, {"decoy-0", "decoy-4"}, {"cheese01", "cheese02", "cheese03"}),
        row("LevelFour", "LevelFive", "#e8edab", kSpring, "Spring.sks", "Night.sks", 10, 3.0, kQuarterTurns,
            {0, 1, 1, 1, 1, 1, 1, 1, 1, 2}, {"monk-parakeet", "pine-warbler"}, {"decoy-1", "decoy-3"},
            {"melon01", "melon02", "melon03"}),
        row("LevelFive", "LevelSix", "#b0d6dd", kSummer, "Summer.sks", "Night.sks", 6, 3.0, kQuarterTurns,
            twelveZeros, {"scissor-tailed-flycatcher", "jay"}, kCactusDecoys, {"cactus01"}),
        row("LevelSix", "LevelEight", "#eec6c7", kWinter, "Winter.sks", "Night.sks", 6, 3.0, kQuarterTurns, sixZeros,
            {"black-capped-chickadee", "black-bird"}, kDonutDecoys, {"donut02"}),
        row("LevelEight", "LevelNine", "#c9edab", kAutumn, "Autumn.sks", "Night.sks", 8, 2.0,
            {0, 36, 18, 0, 18, 54, 0, 54}, {0, 1, 0, 1, 0, 1, 0, 1}, {"flicker", "jay"}, kLogDecoys,
            {"log01", "log03"}),
        row("LevelNine", "LevelTen", "#eec6c7", kWinter, "Winter.sks", "Night.sks", 6, 2.0, kQuarterTurns,
            {0, 1, 0, 1, 0, 1}, {"black-capped-chickadee", "black-bird"}, kDonutDecoys, {"donut01", "donut03"}),
        row("LevelTen", "LevelEleven", "#b0d6dd", kSpring, "Spring.sks", "Night.sks", 6, 2.0,
            {0, 36, 18, 0, 18, 54}, {0, 1, 0, 2, 1, 3}, {"cardinal", "dove"}, kHouseDecoys,
            {"house01", "house02", "house03", "house04"}),
        row("LevelEleven", "LevelTwelve", "#c9edab", kAutumn, "Autumn.sks", "Night.sks", 8, 1.0,
            {0, 36, 18, 0, 18, 54, 0, 54}, {0, 1, 2, 3, 0, 1, 2, 3}, {"flicker", "jay"}, kLogDecoys,
            {"log01", "log02", "log03", "log04"}),
        row("LevelTwelve", "LevelThirteen", "#b0d6dd", kSummer, "Summer.sks", "Night.sks", 12, 1.0, kQuarterTurns,
            twelveZeros, {"scissor-tailed-flycatcher", "dove"}, kCactusDecoys, {"cactus01"}),
        row("LevelThirteen", "LevelTwo", "#b0d6dd", kSummer, "Summer.sks", "Night.sks", 12, 1.0, kQuarterTurns,
            twelveZeros, {"scissor-tailed-flycatcher", "dove"}, kDonutDecoys, {"donut01"}),
        row("LevelSeven", "LevelOne", "#c6cbee", kAutumn, "Autumn.sks", "Halloween.sks", 4, 3.0, kQuarterTurns,
            {2, 0, 0, 1}, {"purple-finch", "pine-warbler"}, {"decoy-8"}, {"pumpkin01", "pumpkin02", "pumpkin03"}),
    };
}

}  // namespace

std::span<const LevelDefinition> levelCatalogue() {
    static const std::vector<LevelDefinition> catalogue = makeCatalogue();
    return catalogue;
}

const LevelDefinition* findLevel(std::string_view name) {
    for (const LevelDefinition& level : levelCatalogue())
        if (level.name == name) return &level;
    return nullptr;
}

bool isLevelName(std::string_view name) { return findLevel(name) != nullptr; }

std::vector<std::string> playOrder(std::string_view from, int count) {
    std::vector<std::string> order;
    const LevelDefinition* level = findLevel(from);
    for (int i = 0; level && i < count; ++i) {
        order.push_back(level->name);
        level = findLevel(level->nextScene);
    }
    return order;
}

}  // namespace nestovo::levels
