#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "birds/Bird.h"
#include "birds/BirdFrames.h"
#include "birds/Catalogue.h"
#include "tests/shared/CaseName.h"

namespace nestovo::birds {
namespace {

std::vector<std::string> namesOf(const std::vector<scene::Texture>& textures) {
    std::vector<std::string> names;
    for (const auto& texture : textures) names.push_back(texture.name());
    return names;
}

// What one type string must be drawn with. Both ends of the hidden run are inclusive: 11 to 46
// hides 36 of the 72 steps and leaves 36 drawn, while 12 to 45 hides 34 and leaves 38.
struct FrameCase {
    std::string type;
    std::string prefix;
    int hiddenFirst;
    int hiddenLast;
};

class FramesPerSpecies : public testing::TestWithParam<FrameCase> {};

TEST_P(FramesPerSpecies, RotationListShowsThePrefixOutsideTheHiddenRun) {
    const auto& c = GetParam();
    const auto names = namesOf(Bird(c.type).rotationTextures());
    // Stops the test here on a wrong length, because the loop below indexes up to 71 without a
    // check of its own.
    ASSERT_EQ(names.size(), 72u);
    for (int step = 0; step < 72; ++step) {
        char expected[64];
        // Steps are padded to two digits, so step 5 of the jay is "jay01-05". The longest prefix
        // in the table has 22 characters, which makes 28 bytes with the suffix and the terminator,
        // well inside the buffer.
        std::snprintf(expected, sizeof expected, "%s01-%02d", c.prefix.c_str(), step);
        const bool hidden = step >= c.hiddenFirst && step <= c.hiddenLast;
        EXPECT_EQ(names[step], hidden ? std::string("empty") : std::string(expected)) << c.type << " step " << step;
    }
}

TEST_P(FramesPerSpecies, PreviewListHasTenFramesAndNoHiddenOnes) {
    const auto& c = GetParam();
    const auto names = namesOf(Bird(c.type).previewTextures());
    ASSERT_EQ(names.size(), 10u);
    // The literal "0" before the number is enough padding only while there are at most ten frames.
    for (int frame = 0; frame < 10; ++frame) EXPECT_EQ(names[frame], c.prefix + "-preview-0" + std::to_string(frame));
}

TEST_P(FramesPerSpecies, TexturesAreMadeFromTheExposedNames) {
    const auto& c = GetParam();
    EXPECT_EQ(namesOf(Bird(c.type).rotationTextures()), rotationFrameNames(c.type));
    EXPECT_EQ(namesOf(Bird(c.type).previewTextures()), previewFrameNames(c.type));
    EXPECT_EQ(frameSetFor(c.type).prefix, c.prefix);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, FramesPerSpecies,
                         testing::Values(FrameCase{"black-bird", "black-bird", 11, 46},
                                         FrameCase{"black-capped-chickadee", "black-capped-chickadee", 11, 46},
                                         FrameCase{"jay", "jay", 11, 46}, FrameCase{"cardinal", "cardinal", 12, 45},
                                         FrameCase{"dove", "dove", 12, 45}, FrameCase{"flicker", "flicker", 11, 46},
                                         FrameCase{"monk-parakeet", "monk-parakeet", 11, 46},
                                         FrameCase{"pine-warbler", "pine-warbler", 11, 46},
                                         FrameCase{"purple-finch", "purple-finch", 11, 46},
                                         FrameCase{"scissor-tailed-flycatcher", "flycatcher", 11, 46},
                                         FrameCase{"cowbird", "cowbird", 12, 45},
                                         FrameCase{"hummingbird", "cowbird", 12, 45}, FrameCase{"", "cowbird", 12, 45},
                                         FrameCase{"Cardinal", "cowbird", 12, 45},
                                         FrameCase{"flycatcher", "cowbird", 12, 45}),
                         [](const testing::TestParamInfo<FrameCase>& info) { return caseName(info.param.type); });

struct StepCase {
    std::string type;
    int step;
    std::string name;
};

// Names are written out in full, so a mistake in the format string of the parameterised test can't
// hide here. Step 11 shows the two runs apart: drawn for the cardinal, empty for the jay.
TEST(BirdFrames, NamedStepsAtTheEdgesOfTheHiddenRuns) {
    const StepCase cases[] = {
        {"hummingbird", 11, "cowbird01-11"},
        {"hummingbird", 12, "empty"},
        {"jay", 10, "jay01-10"},
        {"jay", 11, "empty"},
        {"jay", 46, "empty"},
        {"jay", 47, "jay01-47"},
        {"cardinal", 11, "cardinal01-11"},
        {"cardinal", 12, "empty"},
        {"cardinal", 45, "empty"},
        {"cardinal", 46, "cardinal01-46"},
        {"scissor-tailed-flycatcher", 71, "flycatcher01-71"},
        {"black-capped-chickadee", 0, "black-capped-chickadee01-00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Bird(c.type).rotationTextures()[c.step].name(), c.name) << c.type << " " << c.step;
    EXPECT_EQ(Bird("scissor-tailed-flycatcher").previewTextures().back().name(), "flycatcher-preview-09");
}

TEST(BirdFrames, ElevenPrefixesWithTheCowbirdLast) {
    const auto prefixes = framePrefixes();
    ASSERT_EQ(prefixes.size(), 11u);
    EXPECT_EQ(prefixes.back(), "cowbird");
    // A set drops repeats, so a size of 11 again means that no prefix occurs twice.
    EXPECT_EQ(std::set<std::string>(prefixes.begin(), prefixes.end()).size(), 11u);
    EXPECT_EQ(std::count(prefixes.begin(), prefixes.end(), "flycatcher"), 1);
}

// Eight species hide steps 11 to 46 and draw 36 each, which is 288; the cardinal, dove and cowbird
// draw 38 each, which is 114; together 402. Eleven species with ten previews give 110. As the sets
// drop repeats, full totals also show that no two of these species share an image.
TEST(BirdFrames, TheBundleNeeds402RotationAnd110PreviewImages) {
    std::set<std::string> rotation, preview;
    for (const auto& type : speciesWithOwnFrames()) {
        for (const auto& name : drawnRotationImageNames(type)) rotation.insert(name);
        for (const auto& name : previewFrameNames(type)) preview.insert(name);
    }
    EXPECT_EQ(rotation.size(), 402u);
    EXPECT_EQ(preview.size(), 110u);
    EXPECT_EQ(rotation.count("empty"), 0u);
}

TEST(BirdFrames, FrameSetsGiveTheSameNamesAsTheirSpecies) {
    const auto sets = frameSets();
    ASSERT_EQ(sets.size(), framePrefixes().size());
    // The two lists run in parallel, so an index into one is valid for the other.
    for (std::size_t i = 0; i < sets.size(); ++i) EXPECT_EQ(sets[i].prefix, framePrefixes()[i]);
    // The last set is the cowbird's, which the hummingbird borrows.
    EXPECT_EQ(rotationFrameNames(sets.back()), rotationFrameNames("hummingbird"));
    for (const auto& type : speciesWithOwnFrames()) {
        const FrameSet& set = frameSetFor(type);
        EXPECT_EQ(rotationFrameNames(set), rotationFrameNames(type)) << type;
        EXPECT_EQ(previewFrameNames(set), previewFrameNames(type)) << type;
    }
}

TEST(BirdFrames, EggImagesUseTheTypeStringNotThePrefix) {
    EXPECT_EQ(eggImageName("jay"), "jay-egg");
    EXPECT_EQ(eggImageName("scissor-tailed-flycatcher"), "scissor-tailed-flycatcher-egg");
}

TEST(BirdFrames, EveryBirdImageForTheBundle) {
    const auto names = allBirdImageNames();
    // 402 rotation frames, "empty", 110 preview frames and 11 eggs.
    EXPECT_EQ(names.size(), 402u + 1u + 110u + 11u);
    // A binary search works only on a sorted list, so these checks also rely on the order of the
    // names; out of order, a name that is present could be missed.
    for (const char* name :
         {"empty", "flycatcher01-71", "cowbird-preview-09", "scissor-tailed-flycatcher-egg", "dove-egg"})
        EXPECT_TRUE(std::binary_search(names.begin(), names.end(), name)) << name;
    EXPECT_FALSE(std::binary_search(names.begin(), names.end(), "jay01-20"));  // hidden step: never asked for
    EXPECT_FALSE(std::binary_search(names.begin(), names.end(), "hummingbird-preview-00"));
}

TEST(BirdFrames, RepeatedCallsGiveTheSameTextures) {
    const Bird bird("dove");
    EXPECT_EQ(bird.rotationTextures(), bird.rotationTextures());
    EXPECT_EQ(bird.rotationTextures(), Bird("dove").rotationTextures());
    // Dove and cardinal hide the same steps, 12 to 45, so the difference has to come from the
    // drawn ones.
    EXPECT_NE(bird.rotationTextures(), Bird("cardinal").rotationTextures());
}

}  // namespace
}  // namespace nestovo::birds
