// The day loop: day kinds, the starter bird, tenth days, game end and restart, nights, clouds.
#include <limits>

#include "birds/Bird.h"
#include "levels/HexColor.h"
#include "platform/scene/EmitterNode.h"
#include "tests/level/LevelTestSupport.h"

using namespace nestovo;
using namespace nestovo::level;
using namespace nestovo::level::testing_support;

namespace {

// Tests either set up one day with levelOnDay and call dayStep themselves, or start the loop with
// presentAndStart and let advance reach the steps, which come 12 s apart. An ordinary step acts on
// the day the count shows and then raises the count by one.
class DayCycle : public LevelTest {
protected:
    /// A level ready for a day step: curtain gone, `birdCount` jays on the stack.
    std::shared_ptr<LevelScene> levelOnDay(int day, int birdCount, const char* name = "LevelFive") {
        // The save gets a day of at least 1, while the live count below takes `day` as given.
        // Birds are not part of this save, so they too are set on the stack after the level is
        // presented.
        writeSave({{"days", std::max(day, 1)},
                   {"journalTextures", json::array()},
                   {"currentScene", name},
                   {"perchCount", 6}});
        auto level = present(name);
        probe(level).liftCurtain();
        probe(level).game().stack.days = day;
        probe(level).game().stack.birds.assign(static_cast<std::size_t>(birdCount), birds::Bird("jay"));
        return level;
    }
    static int launchedEggs(const LevelScene& level) {
        int n = 0;
        for (const auto& egg : probe(level).eggSprites()) n += egg->hasActions() ? 1 : 0;
        return n;
    }
    static int launchedDecoys(const LevelScene& level) {
        int n = 0;
        for (const auto& decoy : probe(level).decoySprites()) n += decoy->hasActions() ? 1 : 0;
        return n;
    }
    static int movingClouds(const LevelScene& level) {
        int n = 0;
        for (const auto& cloud : probe(level).cloudSprites()) n += cloud->hasActions() ? 1 : 0;
        return n;
    }
};

TEST_F(DayCycle, DayKinds) {
    // The flags say what one step on that day must do. Day 3 with three jays ends with a count of
    // 4, still three birds, one check-in cue and three launches, one of them an egg; day 12 with
    // the same birds launches nothing and puts up the Night node.
    const struct {
        int day, birdsBefore;
        bool cowbird, drop, certainEgg, night, rain, cloudWeather;
    } cases[] = {
        {1, 0, true, false, false, false, false, false},   // the starter only
        {2, 3, false, true, false, false, false, true},    // clouds and a drop that may hold an egg
        {3, 3, false, true, true, false, false, false},    // a drop with an egg
        {12, 3, false, false, false, true, false, false},  // night
        {24, 3, false, false, false, true, false, false},  // night, no drop
        {25, 3, false, true, true, false, false, false},   // a drop with an egg
        {36, 3, false, false, false, false, true, false},  // rain, no drop
        {72, 3, false, false, false, false, true, false},  // rain again
        {27, 0, true, false, false, false, false, false},  // an odd day that adds the starter drops nothing
    };
    for (const auto& c : cases) {
        auto level = levelOnDay(c.day, c.birdsBefore);
        console.clear();
        const int checkInsBefore = sounds("check-in.m4a");
        probe(level).caption()->setAlpha(1.0);
        probe(level).dayStep();
        frame();
        SCOPED_TRACE(c.day);
        EXPECT_EQ(level->snapshot().days, c.day + 1);
        EXPECT_EQ(level->snapshot().birds.size(), c.cowbird ? 1u : static_cast<std::size_t>(c.birdsBefore));
        if (c.cowbird) {
            EXPECT_EQ(level->snapshot().birds[0], "cowbird");
        }
        EXPECT_EQ(sounds("check-in.m4a") - checkInsBefore, c.drop ? 1 : 0);
        if (c.certainEgg) {
            EXPECT_EQ(launchedEggs(*level), 1);
        }
        // A drop launches one sprite per bird, egg or decoy: for three jays on day 2 that is three
        // decoys, or one egg and two decoys, and the sum is 3 either way.
        if (c.drop) {
            EXPECT_EQ(launchedEggs(*level) + launchedDecoys(*level), c.birdsBefore);
        }
        if (!c.drop) {
            EXPECT_EQ(launchedEggs(*level) + launchedDecoys(*level), 0);
        }
        EXPECT_EQ(level->childNodeWithName("Night") != nullptr, c.night);
        EXPECT_EQ(level->childNodeWithName("Rain") != nullptr, c.rain);
        // On a cloud day each cloud draws whether it sits out, so anything from none to all may
        // move; the count is certain just for the other days.
        if (!c.cloudWeather) {
            EXPECT_EQ(movingClouds(*level), 0);
        }
        // Only the plain-day drop clears the caption of the latest sighting.
        EXPECT_EQ(probe(level).caption()->alpha(), c.certainEgg ? 0.0 : 1.0);
        view().presentScene(nullptr);
    }
}

// The first wait runs 0.1 s over, so the checks stand at 12.1 s and 24.1 s, just past a step. The
// count names the next day to come: after day 1 has run it reads 2.
TEST_F(DayCycle, NewGameTimeline) {
    auto level = presentAndStart("LevelFive");
    EXPECT_EQ(level->snapshot().days, 1);  // day 0: only the layout
    EXPECT_TRUE(level->snapshot().birds.empty());
    advance(12.1);  // day 1: the starter, nothing else
    EXPECT_EQ(level->snapshot().days, 2);
    ASSERT_EQ(level->snapshot().birds.size(), 1u);
    EXPECT_EQ(level->snapshot().birds[0], "cowbird");
    EXPECT_EQ(sounds("check-in.m4a"), 0);
    advance(12.0);  // day 2: clouds and a drop (its cue sounds a frame later)
    EXPECT_EQ(level->snapshot().days, 3);
    EXPECT_EQ(sounds("check-in.m4a"), 1);
}

// A relaunch restores the day but no birds. Days 3 and 25 drop an egg when birds are there; day 27
// finds an empty stack and adds the starter instead, so the first drop waits for day 28.
TEST_F(DayCycle, RelaunchAtDayTwentySix) {
    writeSave({{"days", 26}, {"journalTextures", json::array()}, {"currentScene", "LevelFive"}, {"perchCount", 2}});
    auto level = presentAndStart("LevelFive");
    EXPECT_EQ(level->snapshot().days, 27);  // day 26 came while the curtain faded
    EXPECT_EQ(sounds("check-in.m4a"), 0);
    advance(12.1);  // day 27: the starter, no drop
    EXPECT_EQ(level->snapshot().birds.size(), 1u);
    EXPECT_EQ(sounds("check-in.m4a"), 0);
    EXPECT_EQ(launchedEggs(*level), 0);
    advance(12.0);  // day 28: clouds and a drop
    EXPECT_EQ(sounds("check-in.m4a"), 1);
    EXPECT_EQ(level->snapshot().days, 29);
}

// A step that brings the count to a multiple of ten saves, and with a player signed in may also
// submit the journal's length as the score. Here one sighting is not submitted and two are: day 9
// saves without a score, day 19 saves and submits 2, and day 14 leads to 15 and does neither.
TEST_F(DayCycle, TenthDaysSaveThenSubmitTheScore) {
    signIn();
    const struct {
        int day;
        int journal;
        bool submitted;
    } cases[] = {{9, 1, false}, {19, 2, true}, {29, 130, true}, {14, 5, false}};
    for (const auto& c : cases) {
        auto level = levelOnDay(c.day, 1);
        probe(level).game().stack.journalTextures.assign(static_cast<std::size_t>(c.journal), "jay");
        // levelOnDay has written this file itself; it must go, or its presence below would prove
        // nothing about the step.
        std::filesystem::remove(saveFile());
        const auto scoresBefore = record().scores().size();
        console.clear();
        probe(level).dayStep();
        engine().mainQueue().drain();
        SCOPED_TRACE(c.day);
        if ((c.day + 1) % 10 == 0) {
            ASSERT_TRUE(std::filesystem::exists(saveFile()));
            EXPECT_EQ(readSave()["days"], c.day + 1);
            const auto saving = console.text().find("Saving game state: " + std::to_string(c.day + 1));
            EXPECT_NE(saving, std::string::npos);
        } else {
            EXPECT_FALSE(std::filesystem::exists(saveFile()));
        }
        const auto scores = record().scores();
        ASSERT_EQ(scores.size(), scoresBefore + (c.submitted ? 1 : 0));
        if (c.submitted) {
            EXPECT_EQ(scores.back().score, c.journal);
            EXPECT_EQ(scores.back().leaderboardID, "nestovo_001");
            EXPECT_EQ(scores.back().context, 0);
            EXPECT_EQ(countLines(console.text(), "Score submitted to GameCenter"), 1);
        }
        view().presentScene(nullptr);
    }
}

// The count stays put at the largest int, since adding one to it is signed overflow, which is
// undefined in C++.
TEST_F(DayCycle, DayCountStopsAtTheLargestCount) {
    auto level = levelOnDay(3, 1);
    probe(level).game().stack.days = std::numeric_limits<int>::max();
    probe(level).dayStep();
    EXPECT_EQ(level->snapshot().days, std::numeric_limits<int>::max());
}

// The step of day 9 again, now with five sightings, more than the two that were enough above; the
// missing sign-in is what keeps the score back.
TEST_F(DayCycle, ScoresWaitForSignIn) {
    auto level = levelOnDay(9, 1);
    probe(level).game().stack.journalTextures.assign(5, "jay");
    probe(level).dayStep();
    engine().mainQueue().drain();
    EXPECT_TRUE(record().scores().empty());
}

// Six strikes hide the birds at once, but the run ends at the next day step. That step shows the
// journal and overlay instead of advancing the day; the curtain then comes in for 2 s, and the
// strikes, birds, perches, rotation and grace period start afresh while the day count and journal
// carry on.
TEST_F(DayCycle, GameEndShowsTheJournalAndRestartsTheRun) {
    writeSave({{"days", 40}, {"journalTextures", {"jay", "dove"}}, {"currentScene", "LevelEleven"}, {"perchCount", 4}});
    auto level = presentAndStart("LevelEleven");
    EXPECT_DOUBLE_EQ(level->snapshot().gracePeriod, 1.0);
    advance(12.0);  // day 41: the starter
    probe(level).game().stack.rotation = 30;
    probe(level).addStrikes(6);
    frame();
    for (const auto& bird : probe(level).birdSprites()) EXPECT_EQ(bird->alpha(), 0.0);

    const int days = level->snapshot().days;
    advance(11.9);
    EXPECT_EQ(sounds("baboon-2.m4a"), 0);
    advance(0.2);  // the game-ending day step
    EXPECT_EQ(sounds("baboon-2.m4a"), 1);
    EXPECT_EQ(probe(level).journal()->alpha(), 1.0);
    EXPECT_GT(probe(level).gameEndedOverlay()->alpha(), 0.0);
    EXPECT_LT(probe(level).gameEndedOverlay()->alpha(), 1.0);
    EXPECT_EQ(textureName(probe(level).journal()->childNodeWithName("Score-1")), "dove-egg");
    EXPECT_EQ(level->snapshot().days, days);  // no advance on the ending step
    EXPECT_EQ(level->snapshot().strikes, 6);

    advance(2.0);
    // The curtain took 2 s to come in; then the restart ran.
    EXPECT_EQ(level->snapshot().strikes, 0);
    EXPECT_DOUBLE_EQ(level->snapshot().gracePeriod, 3.0);
    EXPECT_TRUE(level->snapshot().birds.empty());
    EXPECT_EQ(level->snapshot().perchCount, 1);
    EXPECT_EQ(level->snapshot().rotation, 0);
    EXPECT_TRUE(level->snapshot().loopStarted);
    EXPECT_EQ(level->snapshot().days, days + 1);  // the days go on: the restart's first day ran
    EXPECT_EQ(sounds("sunrise.m4a"), 2);
    const json saved = readSave();
    EXPECT_EQ(saved["currentScene"], "LevelEleven");  // the level played, not the tutorial
    // The restart saves before its first day step runs, so the file holds the old count while the
    // live one is already one higher.
    EXPECT_EQ(saved["days"], days);
    EXPECT_EQ(saved["perchCount"], 1);
    EXPECT_EQ(saved["journalTextures"], json({"jay", "dove"}));  // the journal waits for the overlay touch
    advance(4.0);
    EXPECT_EQ(probe(level).curtain()->alpha(), 0.0);
    EXPECT_EQ(probe(level).gameEndedOverlay()->alpha(), 1.0);  // stays up until touched
}

// The waits add up to 4.05, 14.1, 18.2 and 30.2 s after the step, each a little past a stage of
// the night: dark, perches and birds white, level colour back, effect gone.
TEST_F(DayCycle, NightTintsAndDawn) {
    auto level = levelOnDay(12, 2, "LevelTwo");
    probe(level).preview()->setAlpha(1.0);
    auto backdrop = scene::SpriteNode::make();
    backdrop->setName(std::string(levels::schema::kBackdrop));
    level->addChild(backdrop);
    probe(level).dayStep();
    advance(4.05);
    EXPECT_DOUBLE_EQ(backdrop->colorBlendFactor(), 0.7);  // the landscape darkens with the sky
    EXPECT_EQ(level->tintColor(), levels::nightSkyColor());
    EXPECT_EQ(level->tintBlendFactor(), 1.0);
    EXPECT_EQ(probe(level).perchSprites()[5]->color(), levels::blackColor());  // hidden perches too
    EXPECT_DOUBLE_EQ(probe(level).perchSprites()[0]->colorBlendFactor(), 0.7);
    EXPECT_DOUBLE_EQ(probe(level).birdSprites()[1]->colorBlendFactor(), 0.7);
    EXPECT_EQ(probe(level).preview()->alpha(), 0.0);
    advance(10.05);  // 14 s: perches and birds are white again
    EXPECT_EQ(probe(level).perchSprites()[0]->color(), levels::whiteColor());
    EXPECT_DOUBLE_EQ(probe(level).birdSprites()[0]->colorBlendFactor(), 1.0);
    EXPECT_EQ(backdrop->color(), levels::whiteColor());
    advance(4.1);  // 18 s: the level colour
    EXPECT_EQ(level->tintColor(), *probe(level).definition().levelColor);
    EXPECT_EQ(level->tintBlendFactor(), 1.0);
    EXPECT_NE(level->childNodeWithName("Night"), nullptr);
    advance(12.0);  // the night effect goes after 30 s
    EXPECT_EQ(level->childNodeWithName("Night"), nullptr);
}

TEST_F(DayCycle, NightEffectFileFollowsTheLevel) {
    const struct {
        const char* level;
        const char* particle;
    } cases[] = {{"LevelSeven", "particle-Halloween"}, {"LevelFive", "particle-Night"}};
    for (const auto& c : cases) {
        auto level = levelOnDay(12, 1, c.level);
        probe(level).beginNight();
        // The cast gives null both for a missing node and for one that is not an emitter, so the
        // assertion covers both before settings() is read.
        auto night = std::dynamic_pointer_cast<scene::EmitterNode>(level->childNodeWithName("Night"));
        ASSERT_TRUE(night) << c.level;
        EXPECT_EQ(night->settings().texture.name(), c.particle);
        advance(30.1);
        EXPECT_EQ(level->childNodeWithName("Night"), nullptr) << c.level;
        view().presentScene(nullptr);
    }
}

TEST_F(DayCycle, CloudsCrossAsTheirDrawsSay) {
    auto level = levelOnDay(3, 1);
    frame();
    EXPECT_EQ(movingClouds(*level), 0);

    // The draws: per cloud a bit (sit out), then texture, e and u.
    Random draws = engine().random();
    struct Plan {
        bool out;
        int k, e, u;
    } plan[5];
    // Replaying on the copy leaves the shared source where it was, so cloudWeather draws these
    // same numbers. A cloud that sits out takes one draw and the others four, so one wrong branch
    // would shift the plan of the clouds after it.
    for (auto& p : plan) {
        p.out = draws.bit();
        if (!p.out) {
            p.k = draws.below(3);
            p.e = draws.below(240);
            p.u = draws.below(20);
        }
    }
    probe(level).cloudWeather();
    frame();
    for (int c = 0; c < 5; ++c) {
        const auto& cloud = probe(level).cloudSprites()[c];
        SCOPED_TRACE(c);
        if (plan[c].out) {
            EXPECT_FALSE(cloud->hasActions());
            continue;
        }
        EXPECT_EQ(textureName(cloud), "nimbostratus-" + std::to_string(plan[c].k));
        // In one frame the cloud may already have moved by its speed times 1/60 s, the speed being
        // the way from e to -e over u + 10 seconds. With e = 120 and u = 10 that is 240 / 20 = 12
        // a second, or 0.2 a frame; 1e-9 is for rounding.
        EXPECT_NEAR(cloud->position().x, plan[c].e, 2.0 * plan[c].e / (plan[c].u + 10) / 60 + 1e-9);
    }
    // u is at most 19, so the slowest crossing takes 29 s and has finished by now.
    advance(30.0);
    for (int c = 0; c < 5; ++c) {
        if (plan[c].out) continue;
        EXPECT_EQ(probe(level).cloudSprites()[c]->position().x, -plan[c].e);
        EXPECT_EQ(probe(level).cloudSprites()[c]->alpha(), 0.0);
    }
}

}  // namespace
