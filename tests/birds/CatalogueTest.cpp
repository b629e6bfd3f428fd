#include <gtest/gtest.h>

#include <set>
#include <string>

#include "birds/Bird.h"
#include "birds/Catalogue.h"
#include "platform/services/Localization.h"
#include "tests/shared/CaseName.h"

namespace nestovo::birds {
namespace {

struct SpeciesCase {
    std::string type;
    std::string displayName;
    std::string achievementID;
};

class SpeciesNames : public testing::TestWithParam<SpeciesCase> {};

// The bird keeps the type string it was given even when the catalogue doesn't know it; only the
// name and the achievement fall back. A Localization with nothing installed gives the English
// name.
TEST_P(SpeciesNames, DisplayNameAndAchievementComeFromTheCatalogue) {
    const Bird bird(GetParam().type);
    EXPECT_EQ(bird.type(), GetParam().type);
    EXPECT_EQ(bird.displayName(services::Localization()), GetParam().displayName);
    EXPECT_EQ(bird.achievementID(), GetParam().achievementID);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, SpeciesNames,
                         testing::Values(SpeciesCase{"black-bird", "Red-winged blackbird", "0001"},
                                         SpeciesCase{"black-capped-chickadee", "Black-capped chickadee", "0002"},
                                         SpeciesCase{"jay", "Steller\u2019s jay", "0003"},
                                         SpeciesCase{"cardinal", "Northern cardinal", "0004"},
                                         SpeciesCase{"flicker", "Common flicker", "0005"},
                                         SpeciesCase{"monk-parakeet", "Monk parakeet", "0006"},
                                         SpeciesCase{"pine-warbler", "Pine warbler", "0007"},
                                         SpeciesCase{"scissor-tailed-flycatcher", "Scissor-tailed flycatcher", "0008"},
                                         SpeciesCase{"purple-finch", "Purple finch", "0009"},
                                         SpeciesCase{"dove", "Dove", "0000"}, SpeciesCase{"cowbird", "Cowbird", "0000"},
                                         SpeciesCase{"hummingbird", "Rufous hummingbird", "0000"},
                                         // Matching is exact: case, blanks and partial names fall back.
                                         SpeciesCase{"Cardinal", "Bird", "0000"}, SpeciesCase{"", "Bird", "0000"},
                                         SpeciesCase{" jay", "Bird", "0000"}, SpeciesCase{"flycatcher", "Bird", "0000"},
                                         SpeciesCase{std::string("jay\0x", 5), "Bird", "0000"}),
                         [](const testing::TestParamInfo<SpeciesCase>& info) {
                             return nestovo::caseName(info.param.type);
                         });

TEST(Species, StellersJayUsesTheTypographicApostrophe) {
    const std::string name = Bird("jay").displayName(services::Localization());
    // Size counts bytes: 12 plain characters plus three for the apostrophe in UTF-8.
    EXPECT_EQ(name.size(), 15u);
    EXPECT_NE(name.find("\xE2\x80\x99"), std::string::npos);
    EXPECT_EQ(name.find('\''), std::string::npos);
}

TEST(Species, AchievementsAreDistinctFourDigitsAndOnlyOneToNine) {
    std::set<std::string> earned;
    for (const Species& row : speciesCatalogue()) {
        ASSERT_EQ(row.achievementID.size(), 4u);
        for (char c : row.achievementID) EXPECT_TRUE(c >= '0' && c <= '9') << row.type;
        if (row.achievementID != kNoAchievement) {
            // Inserting reports false for an ID already in the set, so two species with the same
            // achievement fail here. Rows without one are skipped, since several share that value.
            EXPECT_TRUE(earned.insert(std::string(row.achievementID)).second);
        }
    }
    EXPECT_EQ(earned, (std::set<std::string>{"0001", "0002", "0003", "0004", "0005", "0006", "0007", "0008", "0009"}));
}

TEST(Species, CatalogueKeysAreDistinct) {
    std::set<std::string_view> keys;
    for (const Species& row : speciesCatalogue()) EXPECT_TRUE(keys.insert(row.type).second) << row.type;
}

// The hummingbird has a catalogue name yet is drawn with the cowbird's frames, so it must stay out
// of this list.
TEST(Species, TenSpeciesHaveTheirOwnFramesAndHummingbirdDoesNot) {
    const auto own = speciesWithOwnFrames();
    EXPECT_EQ(own.size(), 11u);  // the ten that levels name, plus the cowbird
    EXPECT_EQ(std::count(own.begin(), own.end(), "hummingbird"), 0);
    EXPECT_EQ(std::count(own.begin(), own.end(), "cowbird"), 1);
}

TEST(Species, BirdsCompareByTypeOnly) {
    EXPECT_EQ(Bird("jay"), Bird(std::string("jay")));
    EXPECT_NE(Bird("jay"), Bird("dove"));
    EXPECT_NE(Bird("Jay"), Bird("jay"));
    // Two unknown strings share every fallback but are still different birds.
    EXPECT_NE(Bird("x"), Bird("y"));
}

// A translation table keyed by the English names.
class GermanNames : public services::Localizer {
public:
    // Handing the input back unchanged is what makes an untranslated name appear in English.
    std::string localizedString(const std::string& english) const override {
        if (english == "Dove") return "Taube";
        return english;
    }
};

TEST(Species, DisplayNameGoesThroughTheTranslationTable) {
    GermanNames german;
    // Declared after the translator, so it is destroyed first and the installed pointer never
    // outlives its target.
    services::Localization text;
    text.install(&german);
    EXPECT_EQ(Bird("dove").displayName(text), "Taube");
    EXPECT_EQ(Bird("cardinal").displayName(text), "Northern cardinal");  // no translation: English
    // Installing null takes the translator out again, and names return to English.
    text.install(nullptr);
    EXPECT_EQ(Bird("dove").displayName(text), "Dove");
}

}  // namespace
}  // namespace nestovo::birds
