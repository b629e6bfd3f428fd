#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "birds/Catalogue.h"
#include "levels/LevelCatalogue.h"

namespace nestovo::levels {
namespace {

// Independent of the catalogue: a row dropped, added or renamed there fails the set comparison in
// the first test until this list agrees.
const std::vector<std::string> kAllLevels{"LevelOne",    "LevelTwo",    "LevelThree",   "LevelFour", "LevelFive",
                                          "LevelSix",    "LevelSeven",  "LevelEight",   "LevelNine", "LevelTen",
                                          "LevelEleven", "LevelTwelve", "LevelThirteen"};

TEST(LevelCatalogue, HoldsTheThirteenLevelsOnce) {
    std::set<std::string> names;
    // insert gives false in second for a name already present. The comparison of sets below could
    // not see a duplicated row, since a set folds equal names into one.
    for (const auto& level : levelCatalogue()) EXPECT_TRUE(names.insert(level.name).second) << level.name;
    EXPECT_EQ(names, std::set<std::string>(kAllLevels.begin(), kAllLevels.end()));
}

TEST(LevelCatalogue, LookupIsByExactName) {
    for (const auto& name : kAllLevels) {
        const LevelDefinition* level = findLevel(name);
        ASSERT_NE(level, nullptr) << name;
        EXPECT_EQ(level->name, name);
        EXPECT_TRUE(isLevelName(name));
    }
    // Near misses: nothing at all, wrong case, a trailing blank, a number past the last level, a
    // path in front, a bare prefix. A lookup that trims, folds case or matches by prefix fails
    // here.
    for (const char* name : {"", "levelone", "LevelOne ", "LevelFourteen", "GameScene", "../LevelOne", "Level"})
        EXPECT_EQ(findLevel(name), nullptr) << name;
}

// What the engine relies on, checked against every row.
TEST(LevelCatalogue, EveryRowKeepsTheInvariants) {
    const auto ownFrames = birds::speciesWithOwnFrames();
    for (const auto& level : levelCatalogue()) {
        SCOPED_TRACE(level.name);
        EXPECT_GE(level.perchMaximum, 1);
        EXPECT_LE(level.perchMaximum, 12);
        // Both lists are read by perch position, so only the lower bound matters: a longer list is
        // allowed, a shorter one would leave a perch without an entry.
        ASSERT_GE(level.perchRotations.size(), static_cast<std::size_t>(level.perchMaximum));
        ASSERT_GE(level.perchTextureAssignments.size(), static_cast<std::size_t>(level.perchMaximum));
        for (int rotation : level.perchRotations)
            EXPECT_TRUE(rotation == 0 || rotation == 18 || rotation == 36 || rotation == 54);
        // An assignment is an index into perchFamilies: with three families, 0, 1 and 2 are valid.
        // Entries past perchMaximum are held to this too.
        for (int assignment : level.perchTextureAssignments) {
            EXPECT_GE(assignment, 0);
            EXPECT_LT(assignment, static_cast<int>(level.perchFamilies.size()));
        }
        ASSERT_FALSE(level.birdCandidates.empty());
        for (const auto& type : level.birdCandidates) {
            EXPECT_NE(type, "cowbird");
            // Exactly one match: 0 would be a species without frames of its own, 2 a species
            // listed twice.
            EXPECT_EQ(std::count(ownFrames.begin(), ownFrames.end(), type), 1) << type;
        }
        EXPECT_TRUE(level.levelColor.has_value());
        EXPECT_TRUE(isLevelName(level.nextScene));
        EXPECT_GE(level.levelSeason, kWinter);
        EXPECT_LE(level.levelSeason, kAutumn);
        // Indexed by levelSeason, so the entries must stay in the order of the season constants,
        // from winter to autumn.
        static const char* kSeasonFiles[] = {"Winter.sks", "Spring.sks", "Summer.sks", "Autumn.sks"};
        EXPECT_EQ(level.seasonEffectFile, kSeasonFiles[level.levelSeason]);
        EXPECT_EQ(level.nightEffectFile, level.name == "LevelSeven" ? "Halloween.sks" : "Night.sks");
        EXPECT_FALSE(level.decoyNames.empty());
        EXPECT_LE(level.decoyNames.size(), 4u);
        EXPECT_FALSE(level.perchFamilies.empty());
    }
}

TEST(LevelCatalogue, PlayOrderSkipsLevelSevenAndLoopsToLevelTwo) {
    const std::vector<std::string> expected{"LevelOne",    "LevelTwo",      "LevelThree", "LevelFour", "LevelFive",
                                            "LevelSix",    "LevelEight",    "LevelNine",  "LevelTen",  "LevelEleven",
                                            "LevelTwelve", "LevelThirteen", "LevelTwo",   "LevelThree"};
    // Twelve levels make up the first pass, so fourteen names run two past LevelThirteen and show
    // that the loop returns to LevelTwo, not to LevelOne.
    EXPECT_EQ(playOrder("LevelOne", 14), expected);
    // As no row leads to LevelSeven, it appears in a play order only as the starting level.
    for (const auto& level : levelCatalogue()) EXPECT_NE(level.nextScene, "LevelSeven");
    EXPECT_EQ(playOrder("LevelSeven", 3), (std::vector<std::string>{"LevelSeven", "LevelOne", "LevelTwo"}));
    // An unknown start and a length of zero both give an empty list instead of an error.
    EXPECT_TRUE(playOrder("Nowhere", 3).empty());
    EXPECT_TRUE(playOrder("LevelOne", 0).empty());
}

TEST(LevelCatalogue, LevelsAreNumberedInTheOrderTheyArePlayed) {
    const std::pair<const char*, int> cases[] = {
        {"LevelOne", 1},       {"LevelSix", 6},    {"LevelEight", 7},    {"LevelNine", 8},
        {"LevelThirteen", 12}, {"LevelSeven", 13}, {"LevelFourteen", 0}, {"GameScene", 0},
    };
    for (const auto& [name, number] : cases) EXPECT_EQ(levelNumber(name), number) << name;
    // Every level has a number of its own.
    std::set<int> numbers;
    for (const auto& level : levelCatalogue())
        EXPECT_TRUE(numbers.insert(levelNumber(level.name)).second) << level.name;
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), static_cast<int>(levelCatalogue().size()));
}

// A catalogue of its own: numbering and the round's end come from the rows, whatever their names.
TEST(LevelCatalogue, AFourteenthLevelIsNumberedAndClosesTheRound) {
    std::vector<LevelDefinition> rows(levelCatalogue().begin(), levelCatalogue().end());
    for (LevelDefinition& row : rows)
        if (row.name == "LevelThirteen") row.nextScene = "LevelFourteen";
    LevelDefinition fourteenth = rows.front();
    fourteenth.name = "LevelFourteen";
    fourteenth.nextScene = "LevelTwo";
    rows.push_back(fourteenth);
    EXPECT_EQ(levelNumber(rows, "LevelOne", "LevelFourteen"), 13);
    EXPECT_EQ(levelNumber(rows, "LevelOne", "LevelSeven"), 14);
    EXPECT_TRUE(endsRound(rows, "LevelOne", "LevelFourteen"));
    EXPECT_FALSE(endsRound(rows, "LevelOne", "LevelThirteen"));
    EXPECT_EQ(levelNumber(rows, "Nowhere", "LevelOne"), 0);
}

TEST(LevelCatalogue, OnlyTheLevelLeadingBackIntoTheRoundEndsIt) {
    EXPECT_TRUE(endsRound("LevelThirteen"));
    for (const auto& level : levelCatalogue())
        if (level.name != "LevelThirteen") {
            EXPECT_FALSE(endsRound(level.name)) << level.name;
        }
    // A chain that runs out of the catalogue has no round's end.
    std::vector<LevelDefinition> rows(levelCatalogue().begin(), levelCatalogue().end());
    for (LevelDefinition& row : rows)
        if (row.name == "LevelThirteen") row.nextScene = "Nowhere";
    EXPECT_FALSE(endsRound(rows, "LevelOne", "LevelThirteen"));
}

struct GraceCase {
    const char* level;
    double gracePeriod;
    int perchMaximum;
};

TEST(LevelCatalogue, GracePeriodsAndPerchMaximums) {
    const GraceCase cases[] = {
        {"LevelOne", 3.0, 4},       {"LevelTwo", 3.0, 6}, {"LevelThree", 3.0, 6},  {"LevelFour", 3.0, 10},
        {"LevelFive", 3.0, 6},      {"LevelSix", 3.0, 6}, {"LevelSeven", 3.0, 4},  {"LevelEight", 2.0, 8},
        {"LevelNine", 2.0, 6},      {"LevelTen", 2.0, 6}, {"LevelEleven", 1.0, 8}, {"LevelTwelve", 1.0, 12},
        {"LevelThirteen", 1.0, 12},
    };
    for (const auto& c : cases) {
        const LevelDefinition* level = findLevel(c.level);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->gracePeriod, c.gracePeriod) << c.level;
        EXPECT_EQ(level->perchMaximum, c.perchMaximum) << c.level;
    }
}

TEST(LevelCatalogue, RowsCarryTheirColourAndCandidates) {
    const LevelDefinition& one = *findLevel("LevelOne");
    EXPECT_EQ(one.levelColorHex, "#b0d6dd");
    // The parsed form of the hex text above: b0 is 176, d6 is 214, dd is 221, each divided by 255.
    // Six digits carry no alpha, so it is 1.0.
    EXPECT_EQ(*one.levelColor, (Color{176 / 255.0, 214 / 255.0, 221 / 255.0, 1.0}));
    EXPECT_EQ(one.birdCandidates, (std::vector<std::string>{"cardinal", "dove"}));
    EXPECT_EQ(one.levelSeason, kSpring);

    const LevelDefinition& seven = *findLevel("LevelSeven");
    EXPECT_EQ(*seven.levelColor, (Color{198 / 255.0, 203 / 255.0, 238 / 255.0, 1.0}));
    EXPECT_EQ(seven.nextScene, "LevelOne");

    const LevelDefinition& eight = *findLevel("LevelEight");
    EXPECT_EQ(eight.perchRotations, (std::vector<int>{0, 36, 18, 0, 18, 54, 0, 54}));

    // LevelFive lists twelve assignments for its six perches.
    EXPECT_EQ(findLevel("LevelFive")->perchTextureAssignments.size(), 12u);
}

}  // namespace
}  // namespace nestovo::levels
