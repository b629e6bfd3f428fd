/*
 * Follows image names from a level's row to the textures made for it. The parameterised test loads
 * each listed level and compares the names of its clouds, decoys and perch frames, and their
 * total. The plain tests cover the step from perch position to family, the lists gathered over the
 * whole catalogue, and the numbering of frames. Textures are compared by name alone, so the
 * pictures themselves are not checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "levels/LevelCatalogue.h"
#include "levels/LevelTextures.h"

namespace nestovo::levels {
namespace {

// Keeps order and duplicates, so a comparison of the result also fixes the order in which textures
// were made.
std::vector<std::string> namesOf(const std::vector<scene::Texture>& textures) {
    std::vector<std::string> names;
    for (const auto& texture : textures) names.push_back(texture.name());
    return names;
}

struct TextureSetCase {
    const char* level;
    std::vector<std::string> decoys;
    std::vector<std::string> families;
    // Clouds, decoys and 72 frames for each family: LevelOne has 3 + 2 + 2 * 72 = 149. A family
    // counts once however many perches use it, so LevelTwelve, with twelve perches on cactus01,
    // has 3 + 2 + 72 = 77.
    std::size_t texturesMade;
};

// Serves the TEST_P below only. The plain TESTs named TextureSets do not use this fixture, and the
// instantiated cases run under the name Catalogue/TextureSets.
class TextureSets : public testing::TestWithParam<TextureSetCase> {};

TEST_P(TextureSets, MakeTheLevelsCloudsDecoysAndPerchFrames) {
    const auto& c = GetParam();
    const LevelTextures textures = loadLevelTextures(*findLevel(c.level));
    EXPECT_EQ(namesOf(textures.cloudTextures),
              (std::vector<std::string>{"nimbostratus-0", "nimbostratus-1", "nimbostratus-2"}));
    EXPECT_EQ(namesOf(textures.decoyTextures), c.decoys);
    // The loop below indexes perchTextures by the position of the family, so a difference in size
    // must end the test here.
    ASSERT_EQ(textures.perchTextures.size(), c.families.size());
    std::size_t made = textures.cloudTextures.size() + textures.decoyTextures.size();
    for (std::size_t k = 0; k < c.families.size(); ++k) {
        const auto names = namesOf(textures.perchTextures[k]);
        // Frames are numbered from 00, so the last of 72 is 71.
        ASSERT_EQ(names.size(), 72u);
        EXPECT_EQ(names.front(), c.families[k] + "-00");
        EXPECT_EQ(names.back(), c.families[k] + "-71");
        EXPECT_EQ(names, perchFrameNames(c.families[k]));
        made += names.size();
    }
    EXPECT_EQ(made, c.texturesMade);
}

// The lambda at the end names each case after its level. GoogleTest needs these names to be unique
// and made of letters, digits and underscores, so a level can be listed only once.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, TextureSets,
    testing::Values(
        TextureSetCase{"LevelOne", {"decoy-5", "decoy-9"}, {"house01", "house03"}, 149},
        TextureSetCase{"LevelTwo", {"decoy-5", "decoy-6", "decoy-9", "decoy-13"}, {"log01", "log02", "log04"}, 223},
        TextureSetCase{"LevelThree", {"decoy-0", "decoy-4"}, {"cheese01", "cheese02", "cheese03"}, 221},
        TextureSetCase{"LevelFour", {"decoy-1", "decoy-3"}, {"melon01", "melon02", "melon03"}, 221},
        TextureSetCase{"LevelFive", {"decoy-10", "decoy-11"}, {"cactus01"}, 77},
        TextureSetCase{"LevelSix", {"decoy-2", "decoy-7"}, {"donut02"}, 77},
        TextureSetCase{"LevelSeven", {"decoy-8"}, {"pumpkin01", "pumpkin02", "pumpkin03"}, 220},
        TextureSetCase{"LevelEight", {"decoy-5", "decoy-6", "decoy-9", "decoy-13"}, {"log01", "log03"}, 151},
        TextureSetCase{"LevelNine", {"decoy-2", "decoy-7"}, {"donut01", "donut03"}, 149},
        TextureSetCase{"LevelTen", {"decoy-5", "decoy-9"}, {"house01", "house02", "house03", "house04"}, 293},
        TextureSetCase{
            "LevelEleven", {"decoy-5", "decoy-6", "decoy-9", "decoy-13"}, {"log01", "log02", "log03", "log04"}, 295},
        TextureSetCase{"LevelTwelve", {"decoy-10", "decoy-11"}, {"cactus01"}, 77},
        TextureSetCase{"LevelThirteen", {"decoy-2", "decoy-7"}, {"donut01"}, 77}),
    [](const testing::TestParamInfo<TextureSetCase>& info) { return std::string(info.param.level); });

// Each perch position's family, through the level's assignments.
TEST(TextureSets, PerchPositionsUseTheirAssignedFamilies) {
    struct Case {
        const char* level;
        std::vector<std::string> families;
    };
    const Case cases[] = {
        {"LevelOne", {"house01", "house03", "house01", "house03"}},
        {"LevelTwo", {"log04", "log01", "log02", "log01", "log04", "log01"}},
        {"LevelThree", {"cheese01", "cheese03", "cheese01", "cheese03", "cheese01", "cheese02"}},
        {"LevelFour",
         {"melon01", "melon02", "melon02", "melon02", "melon02", "melon02", "melon02", "melon02", "melon02",
          "melon03"}},
        {"LevelSeven", {"pumpkin03", "pumpkin01", "pumpkin01", "pumpkin02"}},
        {"LevelTen", {"house01", "house02", "house01", "house03", "house02", "house04"}},
        {"LevelEleven", {"log01", "log02", "log03", "log04", "log01", "log02", "log03", "log04"}},
        {"LevelTwelve", std::vector<std::string>(12, "cactus01")},
    };
    for (const auto& c : cases) {
        const LevelDefinition& level = *findLevel(c.level);
        std::vector<std::string> used;
        // Goes from position to assignment to family: with house01 at index 0 and house03 at index
        // 1, LevelOne's alternating families need the assignments 0, 1, 0, 1. The loop stops at
        // perchMaximum, so surplus assignments are not read. An index out of range makes at()
        // throw, which fails the test.
        for (int i = 0; i < level.perchMaximum; ++i)
            used.push_back(level.perchFamilies.at(level.perchTextureAssignments.at(i)));
        EXPECT_EQ(used, c.families) << c.level;
    }
}

TEST(TextureSets, NamesForTheBundle) {
    // Sorted, and each family once, although log01 for example belongs to several levels.
    EXPECT_EQ(allPerchFamilies(),
              (std::vector<std::string>{"cactus01",  "cheese01",  "cheese02", "cheese03", "donut01", "donut02",
                                        "donut03",   "house01",   "house02",  "house03",  "house04", "log01",
                                        "log02",     "log03",     "log04",    "melon01",  "melon02", "melon03",
                                        "pumpkin01", "pumpkin02", "pumpkin03"}));
    // Sorted as text, not by number: decoy-10 comes before decoy-2 because '1' is less than '2'.
    EXPECT_EQ(allDecoyNames(),
              (std::vector<std::string>{"decoy-0", "decoy-1", "decoy-10", "decoy-11", "decoy-13", "decoy-2", "decoy-3",
                                        "decoy-4", "decoy-5", "decoy-6", "decoy-7", "decoy-8", "decoy-9"}));
    EXPECT_EQ(cloudNames().size(), 3u);
    // 3 clouds, 13 decoys, 21 families of 72 frames.
    const auto images = allLevelImageNames();
    // 3 + 13 + 1512 = 1528 names, so an image shared by several levels must be counted once.
    EXPECT_EQ(images.size(), 3u + 13u + 21u * 72u);
    // binary_search works only on a sorted list, so the list of names has to stay in text order.
    // This name is the last in that order.
    EXPECT_TRUE(std::binary_search(images.begin(), images.end(), "pumpkin03-71"));
    EXPECT_TRUE(std::binary_search(images.begin(), images.end(), "nimbostratus-2"));
}

TEST(TextureSets, PerchFrameNamesAreTwoDigitsWithoutGaps) {
    const auto names = perchFrameNames("cheese01");
    ASSERT_EQ(names.size(), 72u);
    // Together with the size above, this rules out a repeated name.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 72u);
    EXPECT_EQ(names[0], "cheese01-00");
    EXPECT_EQ(names[1], "cheese01-01");
    // The step from 9 to 10 is where the leading zero ends.
    EXPECT_EQ(names[9], "cheese01-09");
    EXPECT_EQ(names[10], "cheese01-10");
}

}  // namespace
}  // namespace nestovo::levels
