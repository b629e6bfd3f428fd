#include "levels/LevelCatalogue.h"

#include <algorithm>

#include "levels/HexColor.h"

namespace nestovo::levels {

namespace {

// The perch offsets most levels use: each perch a quarter turn (18 frames) or half turn from the
// one below it, so neighbours never hide their birds at the same time.
const std::vector<int> kQuarterTurns{0, 36, 18, 54, 0, 36, 18, 54, 0, 36, 18, 54};

// These shared lists are built at program start and copied into the rows when the catalogue is
// first requested. Code that runs during another file's static initialisation must therefore not
// ask for the catalogue, as the lists may not exist yet. Editing one list changes every level that
// names it.
const std::vector<std::string> kHouseDecoys{"decoy-5", "decoy-9"};
const std::vector<std::string> kLogDecoys{"decoy-5", "decoy-6", "decoy-9", "decoy-13"};
const std::vector<std::string> kCactusDecoys{"decoy-10", "decoy-11"};
const std::vector<std::string> kDonutDecoys{"decoy-2", "decoy-7"};

// The particle file of each season code, by `Season`.
std::string seasonEffectFile(int season) {
    // The season code is used directly as the index, so it must be 0 to 3 and the order here must
    // match the codes. A new season needs its file added at its own position.
    static constexpr const char* kFiles[] = {"Winter.sks", "Spring.sks", "Summer.sks", "Autumn.sks"};
    return kFiles[season];
}

// The one table of levels, in play order from LevelOne, then LevelSeven (reached only from a save).
std::vector<LevelDefinition> makeCatalogue() {
    // For levels with a single perch family, where every perch takes entry 0. A list may be longer
    // than the level needs: LevelFive uses twelve zeros for six perches.
    const std::vector<int> twelveZeros(12, 0);
    const std::vector<int> sixZeros(6, 0);
    // In every row both per-perch lists have at least perchMaximum entries, and each texture
    // assignment is below the number of perchFamilies; keep this when adding a level. The named
    // fields must follow the order of their declaration, and fields left out keep their defaults.
    // Each nextScene must match another row's name exactly, or the walk ends there.
    std::vector<LevelDefinition> catalogue{
        {.name = "LevelOne",
         .nextScene = "LevelTwo",
         .levelColorHex = "#b0d6dd",
         .levelSeason = kSpring,
         .perchMaximum = 4,
         .gracePeriod = 3.0,
         .perchRotations = kQuarterTurns,
         .perchTextureAssignments = {0, 1, 0, 1},
         .birdCandidates = {"cardinal", "dove"},
         .decoyNames = kHouseDecoys,
         .perchFamilies = {"house01", "house03"},
         .diagnostic = true,
         .tutorial = true},
        {.name = "LevelTwo",
         .nextScene = "LevelThree",
         .levelColorHex = "#c9edab",
         .levelSeason = kAutumn,
         .perchMaximum = 6,
         .gracePeriod = 3.0,
         .perchRotations = kQuarterTurns,
         .perchTextureAssignments = {2, 0, 1, 0, 2, 0},
         .birdCandidates = {"flicker", "jay"},
         .decoyNames = kLogDecoys,
         .perchFamilies = {"log01", "log02", "log04"}},
        {.name = "LevelThree",
         .nextScene = "LevelFour",
         .levelColorHex = "#b0ddc7",
         .levelSeason = kSummer,
         .perchMaximum = 6,
         .gracePeriod = 3.0,
         .perchRotations = kQuarterTurns,
         .perchTextureAssignments = {0, 2, 0, 2, 0, 1},
         .birdCandidates = {"black-bird", "jay"},
         .decoyNames = {"decoy-0", "decoy-4"},
         .perchFamilies = {"cheese01", "cheese02", "cheese03"}},
        {.name = "LevelFour",
         .nextScene = "LevelFive",
         .levelColorHex = "#e8edab",
         .levelSeason = kSpring,
         .perchMaximum = 10,
         .gracePeriod = 3.0,
         .perchRotations = kQuarterTurns,
         .perchTextureAssignments = {0, 1, 1, 1, 1, 1, 1, 1, 1, 2},
         .birdCandidates = {"monk-parakeet", "pine-warbler"},
         .decoyNames = {"decoy-1", "decoy-3"},
         .perchFamilies = {"melon01", "melon02", "melon03"}},
        {.name = "LevelFive",
         .nextScene = "LevelSix",
         .levelColorHex = "#b0d6dd",
         .levelSeason = kSummer,
         .perchMaximum = 6,
         .gracePeriod = 3.0,
         .perchRotations = kQuarterTurns,
         .perchTextureAssignments = twelveZeros,
         .birdCandidates = {"scissor-tailed-flycatcher", "jay"},
         .decoyNames = kCactusDecoys,
         .perchFamilies = {"cactus01"}},
        {.name = "LevelSix",
         .nextScene = "LevelEight",
         .levelColorHex = "#eec6c7",
         .levelSeason = kWinter,
         .perchMaximum = 6,
         .gracePeriod = 3.0,
         .perchRotations = kQuarterTurns,
         .perchTextureAssignments = sixZeros,
         .birdCandidates = {"black-capped-chickadee", "black-bird"},
         .decoyNames = kDonutDecoys,
         .perchFamilies = {"donut02"}},
        {.name = "LevelEight",
         .nextScene = "LevelNine",
         .levelColorHex = "#c9edab",
         .levelSeason = kAutumn,
         .perchMaximum = 8,
         .gracePeriod = 2.0,
         .perchRotations = {0, 36, 18, 0, 18, 54, 0, 54},
         .perchTextureAssignments = {0, 1, 0, 1, 0, 1, 0, 1},
         .birdCandidates = {"flicker", "jay"},
         .decoyNames = kLogDecoys,
         .perchFamilies = {"log01", "log03"}},
        {.name = "LevelNine",
         .nextScene = "LevelTen",
         .levelColorHex = "#eec6c7",
         .levelSeason = kWinter,
         .perchMaximum = 6,
         .gracePeriod = 2.0,
         .perchRotations = kQuarterTurns,
         .perchTextureAssignments = {0, 1, 0, 1, 0, 1},
         .birdCandidates = {"black-capped-chickadee", "black-bird"},
         .decoyNames = kDonutDecoys,
         .perchFamilies = {"donut01", "donut03"}},
        {.name = "LevelTen",
         .nextScene = "LevelEleven",
         .levelColorHex = "#b0d6dd",
         .levelSeason = kSpring,
         .perchMaximum = 6,
         .gracePeriod = 2.0,
         .perchRotations = {0, 36, 18, 0, 18, 54},
         .perchTextureAssignments = {0, 1, 0, 2, 1, 3},
         .birdCandidates = {"cardinal", "dove"},
         .decoyNames = kHouseDecoys,
         .perchFamilies = {"house01", "house02", "house03", "house04"},
         .diagnostic = true},
        {.name = "LevelEleven",
         .nextScene = "LevelTwelve",
         .levelColorHex = "#c9edab",
         .levelSeason = kAutumn,
         .perchMaximum = 8,
         .gracePeriod = 1.0,
         .perchRotations = {0, 36, 18, 0, 18, 54, 0, 54},
         .perchTextureAssignments = {0, 1, 2, 3, 0, 1, 2, 3},
         .birdCandidates = {"flicker", "jay"},
         .decoyNames = kLogDecoys,
         .perchFamilies = {"log01", "log02", "log03", "log04"}},
        {.name = "LevelTwelve",
         .nextScene = "LevelThirteen",
         .levelColorHex = "#b0d6dd",
         .levelSeason = kSummer,
         .perchMaximum = 12,
         .gracePeriod = 1.0,
         .perchRotations = kQuarterTurns,
         .perchTextureAssignments = twelveZeros,
         .birdCandidates = {"scissor-tailed-flycatcher", "dove"},
         .decoyNames = kCactusDecoys,
         .perchFamilies = {"cactus01"}},
        {.name = "LevelThirteen",
         .nextScene = "LevelTwo",
         .levelColorHex = "#b0d6dd",
         .levelSeason = kSummer,
         .perchMaximum = 12,
         .gracePeriod = 1.0,
         .perchRotations = kQuarterTurns,
         .perchTextureAssignments = twelveZeros,
         .birdCandidates = {"scissor-tailed-flycatcher", "dove"},
         .decoyNames = kDonutDecoys,
         .perchFamilies = {"donut01"}},
        {.name = "LevelSeven",
         .nextScene = "LevelOne",
         .levelColorHex = "#c6cbee",
         .levelSeason = kAutumn,
         .nightEffectFile = "Halloween.sks",
         .perchMaximum = 4,
         .gracePeriod = 3.0,
         .perchRotations = kQuarterTurns,
         .perchTextureAssignments = {2, 0, 0, 1},
         .birdCandidates = {"purple-finch", "pine-warbler"},
         .decoyNames = {"decoy-8"},
         .perchFamilies = {"pumpkin01", "pumpkin02", "pumpkin03"}},
    };
    // Fills the two derived fields, so a row states only its hex text and season. The loop takes
    // references because a copy would lose the results. For "#b0d6dd" the components are 176, 214
    // and 221, each divided by 255; unreadable text would give no colour.
    for (LevelDefinition& level : catalogue) {
        level.levelColor = colorFromHex(level.levelColorHex);
        level.seasonEffectFile = seasonEffectFile(level.levelSeason);
    }
    return catalogue;
}

}  // namespace

std::span<const LevelDefinition> levelCatalogue() {
    // Built on the first call and never changed afterwards, which keeps the span, and any pointer
    // into it, valid until the program shuts down.
    static const std::vector<LevelDefinition> catalogue = makeCatalogue();
    return catalogue;
}

namespace {

const LevelDefinition* findIn(std::span<const LevelDefinition> catalogue, std::string_view name) {
    for (const LevelDefinition& level : catalogue)
        if (level.name == name) return &level;
    return nullptr;
}

}  // namespace

const LevelDefinition* findLevel(std::string_view name) { return findIn(levelCatalogue(), name); }

bool isLevelName(std::string_view name) { return findLevel(name) != nullptr; }

std::vector<std::string> playOrder(std::string_view from, int count) {
    std::vector<std::string> order;
    const LevelDefinition* level = findLevel(from);
    // The successor links form a loop, LevelThirteen leading back to LevelTwo, so count is what
    // ends the walk. From "LevelTwelve" with count 4 the result is LevelTwelve, LevelThirteen,
    // LevelTwo, LevelThree. An unknown start or a count of zero or less gives an empty list.
    for (int i = 0; level && i < count; ++i) {
        order.push_back(level->name);
        level = findLevel(level->nextScene);
    }
    return order;
}

namespace {

// The round from `first`: each level's next scene in turn, until one comes back.
std::vector<std::string> roundFrom(std::span<const LevelDefinition> catalogue, std::string_view first) {
    std::vector<std::string> round;
    for (const LevelDefinition* level = findIn(catalogue, first);
         level && std::find(round.begin(), round.end(), level->name) == round.end();
         level = findIn(catalogue, level->nextScene))
        round.push_back(level->name);
    return round;
}

// A name's place in `order`, from 1; 0 when it is not there.
int placeIn(const std::vector<std::string>& order, std::string_view name) {
    const auto found = std::find(order.begin(), order.end(), name);
    return found == order.end() ? 0 : static_cast<int>(found - order.begin()) + 1;
}

}  // namespace

std::vector<std::string> meetingOrder(std::span<const LevelDefinition> catalogue, std::string_view first) {
    std::vector<std::string> order = roundFrom(catalogue, first);
    if (order.empty()) return order;
    for (const LevelDefinition& level : catalogue)
        if (std::find(order.begin(), order.end(), level.name) == order.end()) order.push_back(level.name);
    return order;
}

int levelNumber(std::span<const LevelDefinition> catalogue, std::string_view first, std::string_view name) {
    return placeIn(meetingOrder(catalogue, first), name);
}

int levelNumber(std::string_view name) {
    // Asked for every start card and level-complete card: the order is worked out once.
    static const std::vector<std::string> order = meetingOrder(levelCatalogue(), kFirstLevel);
    return placeIn(order, name);
}

bool endsRound(std::span<const LevelDefinition> catalogue, std::string_view first, std::string_view name) {
    const std::vector<std::string> round = roundFrom(catalogue, first);
    if (round.empty() || round.back() != name) return false;
    // The round closes where its last level leads back into it (not out to a level it never met).
    const LevelDefinition* last = findIn(catalogue, name);
    return last && std::find(round.begin(), round.end(), last->nextScene) != round.end();
}

bool endsRound(std::string_view name) { return endsRound(levelCatalogue(), kFirstLevel, name); }

int roundPerches(int round) {
    std::vector<std::string> levels = roundFrom(levelCatalogue(), kFirstLevel);
    if (round > 1 && !levels.empty()) levels = roundFrom(levelCatalogue(), findLevel(levels.back())->nextScene);
    int perches = 0;
    for (const std::string& name : levels) perches += findLevel(name)->perchMaximum;
    return perches;
}

}  // namespace nestovo::levels
