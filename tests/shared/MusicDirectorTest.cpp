// The music director: which bed plays and how loud, through fades, scene hand-overs, night and rain.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "levels/LevelCatalogue.h"
#include "scenes/shared/MusicDirector.h"

using namespace nestovo;
using shared::MusicDirector;

namespace {

/// Keeps the mix and counts the one-off sounds, like the headless output.
class Output final : public scene::AudioOutput {
public:
    void play(const std::string&) override {}
    void playMusicOnce(const std::string& name) override { once += name + ";"; }
    std::string once;
};

double layer(const scene::MusicMix& mix, const std::string& name) {
    for (const auto& l : mix.layers)
        if (l.fileName == name) return l.level;
    return 0;
}

/// Steps `director` in 1/60 s frames from `from` to `to` seconds, checking that no level ever
/// jumps (faster than the quickest fade) and that a bed changes only once silent.
void run(MusicDirector& director, Output& out, double from, double to) {
    const double step = 1.0 / 60.0, fastest = step / MusicDirector::kBedFadeOutSeconds + 0.002;
    for (double t = from; t <= to + 1e-9; t += step) {
        const scene::MusicMix before = out.music();
        director.update(t, out);
        const scene::MusicMix& now = out.music();
        if (now.bed == before.bed) {
            ASSERT_LE(std::abs(now.bedLevel - before.bedLevel), fastest) << "at " << t;
        } else {
            ASSERT_LE(before.bedLevel, fastest) << before.bed << " cut at " << t;
            ASSERT_LE(now.bedLevel, fastest) << now.bed << " started loud at " << t;
        }
        for (const char* name : {"night.ogg", "rain.ogg"})
            ASSERT_LE(std::abs(layer(now, name) - layer(before, name)), 0.02) << name << " at " << t;
    }
}

}  // namespace

TEST(MusicDirector, FadesInHandsOverAndNeverCuts) {
    struct Case {
        const char* name;
        scene::MusicMix playing;  // what the scene before left
        std::string bed;
        double after;  // seconds
        std::string expectedBed;
        double expectedLevel;
    };
    const Case cases[] = {
        {"a first bed fades in", {}, "title-theme.ogg", 1.5, "title-theme.ogg", 0.5},
        {"and is full after 3 s", {}, "title-theme.ogg", 3.0, "title-theme.ogg", 1.0},
        {"the same bed goes on at its level", {"spring.ogg", 0.8, {}}, "spring.ogg", 0.0, "spring.ogg", 0.8},
        {"another bed fades out first", {"title-theme.ogg", 1.0, {}}, "spring.ogg", 0.75, "title-theme.ogg", 0.5},
        {"then ours comes in", {"title-theme.ogg", 1.0, {}}, "spring.ogg", 1.5 + 1.5, "spring.ogg", 0.5},
        {"silence fades what played", {"summer.ogg", 1.0, {}}, "", 0.75, "summer.ogg", 0.5},
        {"and then plays nothing", {"summer.ogg", 1.0, {}}, "", 2.0, "", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Output out;
        out.setMusic(c.playing);
        MusicDirector director(c.bed);
        run(director, out, 10.0, 10.0 + c.after);
        EXPECT_EQ(out.music().bed, c.expectedBed);
        EXPECT_NEAR(out.music().bedLevel, c.expectedLevel, 0.02);
    }
}

TEST(MusicDirector, NightAndRainFollowTheDayCycle) {
    struct Case {
        const char* name;
        bool night;
        double after;  // seconds since dusk or since the rain began
        double bed, nightLayer, rainLayer;
    };
    const Case cases[] = {
        {"dusk halfway", true, 2.0, 1 - 0.55 * 0.5, 0.5, 0},
        {"night", true, 4.0, 0.45, 1, 0},
        {"still night when dawn begins", true, 10.0, 0.45, 1, 0},
        {"dawn halfway", true, 14.0, 1 - 0.55 * 0.5, 0.5, 0},
        {"day again", true, 18.0, 1, 0, 0},
        {"rain coming", false, 1.5, 1 - 0.35 * 0.5, 0, 0.5},
        {"raining", false, 20.0, 0.65, 0, 1},
        {"rain going", false, 28.0, 1 - 0.35 * 0.5, 0, 0.5},
        {"rain gone", false, 30.0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Output out;
        MusicDirector director("autumn.ogg");
        run(director, out, 0.0, 5.0);  // the bed at full
        if (c.night)
            director.nightFalls();
        else
            director.rainBegins();
        run(director, out, 5.0 + 1.0 / 60.0, 5.0 + c.after);
        EXPECT_EQ(out.music().bed, "autumn.ogg");
        EXPECT_NEAR(out.music().bedLevel, c.bed, 0.02);
        EXPECT_NEAR(layer(out.music(), "night.ogg"), c.nightLayer, 0.02);
        EXPECT_NEAR(layer(out.music(), "rain.ogg"), c.rainLayer, 0.02);
    }
}

TEST(MusicDirector, LayersLeftByTheSceneBeforeFadeOut) {
    Output out;
    out.setMusic({"winter.ogg", 0.45, {{"night.ogg", 1.0}}});
    MusicDirector director("winter.ogg");
    run(director, out, 0.0, 2.0);
    EXPECT_NEAR(layer(out.music(), "night.ogg"), 0.5, 0.02);
    EXPECT_GT(out.music().bedLevel, 0.45);
    run(director, out, 2.0 + 1.0 / 60.0, 4.1);
    EXPECT_TRUE(out.music().layers.empty());
}

TEST(MusicDirector, CompletionSwellsOnce) {
    Output out;
    MusicDirector director("spring.ogg");
    director.levelCompleted(out);
    EXPECT_EQ(out.once, "swell.ogg;");
}

TEST(MusicDirector, EachLevelSoundsLikeItsSeason) {
    const struct {
        const char* level;
        const char* bed;
    } cases[] = {{"LevelOne", "spring.ogg"},
                 {"LevelTwo", "autumn.ogg"},
                 {"LevelFive", "summer.ogg"},
                 {"LevelSix", "winter.ogg"},
                 {"LevelSeven", "autumn.ogg"}};
    for (const auto& c : cases) {
        const levels::LevelDefinition* level = levels::findLevel(c.level);
        ASSERT_NE(level, nullptr) << c.level;
        EXPECT_EQ(shared::seasonBed(*level), c.bed) << c.level;
    }
}
