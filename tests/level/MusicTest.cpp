// What the level plays on the music channel: its season's bed, night and rain over it as the day
// cycle brings them, the swell under its completion, and nothing when other audio asks for silence.
#include "birds/Bird.h"
#include "tests/level/LevelTestSupport.h"

using namespace nestovo;
using namespace nestovo::level;
using namespace nestovo::level::testing_support;

namespace {

class LevelMusic : public LevelTest {
protected:
    std::shared_ptr<LevelScene> levelOnDay(const char* name, int day) {
        writeSave({{"days", day}, {"journalTextures", json::array()}, {"currentScene", name}, {"perchCount", 6}});
        auto level = present(name);
        probe(level).liftCurtain();
        probe(level).game().stack.days = day;
        probe(level).game().stack.birds.assign(3, birds::Bird("jay"));
        return level;
    }
    const scene::MusicMix& mix() { return engine().audio().music(); }
    double layer(const std::string& name) {
        for (const auto& l : mix().layers)
            if (l.fileName == name) return l.level;
        return 0;
    }
};

}  // namespace

TEST_F(LevelMusic, TheDayBringsNightAndRainOverTheSeason) {
    const struct {
        const char* level;
        int day;
        const char* bed;
        double bedLevel, night, rain;
    } cases[] = {
        {"LevelFive", 3, "summer.ogg", 1.0, 0, 0},    // a plain day
        {"LevelFive", 12, "summer.ogg", 0.45, 1, 0},  // night, 5 s after dusk
        {"LevelSix", 36, "winter.ogg", 0.65, 0, 1},   // rain
        {"LevelOne", 24, "spring.ogg", 0.45, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.level) + " day " + std::to_string(c.day));
        TearDown();  // each case in a runtime of its own
        SetUp();
        auto level = levelOnDay(c.level, c.day);
        advance(3.5);  // the bed has come in
        probe(level).dayStep();
        advance(5.0);
        EXPECT_EQ(mix().bed, c.bed);
        EXPECT_NEAR(mix().bedLevel, c.bedLevel, 0.02);
        EXPECT_NEAR(layer("night.ogg"), c.night, 0.02);
        EXPECT_NEAR(layer("rain.ogg"), c.rain, 0.02);
    }
}

TEST_F(LevelMusic, CompletionSwellsOnceUnderTheBongos) {
    auto level = levelOnDay("LevelFive", 3);
    probe(level).game().stack.birds.assign(6, birds::Bird("jay"));
    probe(level).layOutPerches();
    probe(level).catchEgg({0, 0});
    EXPECT_EQ(musicOnce("swell.ogg"), 1);
}

TEST_F(LevelMusic, SilentWhenOtherAudioAsksForSilence) {
    hub().audioSettings().silenceHint = true;
    auto level = levelOnDay("LevelFive", 12);
    advance(3.5);
    probe(level).dayStep();
    advance(5.0);
    EXPECT_TRUE(mix().bed.empty());
    EXPECT_TRUE(mix().layers.empty());
}
