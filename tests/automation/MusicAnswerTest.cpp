// state's "music": what the music channel plays, at the player's music volume.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/automation/AutomationQueries.h"

namespace nestovo::app {
namespace {

TEST(MusicAnswer, NamesTheBedAndItsLayersAtTheMusicVolume) {
    const struct {
        const char* name;
        scene::MusicMix mix;
        double gain;
        const char* expected;
    } cases[] = {
        {"nothing plays", {}, 1.0, "null"},
        {"the title's theme coming in",
         {"title-theme.ogg", 0.25, {}},
         1.0,
         R"({"track":"title-theme","volume":0.25,"layers":{}})"},
        {"a night in spring at 40 %",
         {"spring.ogg", 0.45, {{"night.ogg", 1.0}}},
         0.4,
         R"({"track":"spring","volume":0.18,"layers":{"night":0.4}})"},
        {"rain over winter, music off",
         {"winter.ogg", 0.65, {{"rain.ogg", 1.0}}},
         0.0,
         R"({"track":"winter","volume":0.0,"layers":{"rain":0.0}})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describeMusic(c.mix, c.gain), nlohmann::ordered_json::parse(c.expected)) << c.name;
}

}  // namespace
}  // namespace nestovo::app
