// The first minute on the scene files the game ships: the journal page's touches, the start
// lines, the progress line, the game-end page, the level-complete card, and what a game end and a
// relaunch keep of what the player earned.
#include <algorithm>
#include <cmath>

#include "levels/HexColor.h"
#include "levels/LevelCatalogue.h"
#include "tests/level/LevelTestSupport.h"

using namespace nestovo;
using namespace nestovo::level;
using namespace nestovo::level::testing_support;

namespace {

class FirstMinute : public BakedLevelTest {
protected:
    static std::vector<std::string> birdTypes(const LevelScene& level) {
        std::vector<std::string> types;
        for (const auto& bird : probe(level).game().stack.birds) types.push_back(bird.type());
        return types;
    }
};

// The journal page is drawn inside the game-end overlay as a picture of its own. Empty slots are
// transparent, so a touch on one reached that picture, which clears the journal like the overlay:
// a touch meant for the grid wiped it. Only the page outside the grid clears it.
TEST_F(FirstMinute, TheJournalGridTakesTouchesOnEmptySlots) {
    auto level =
        presentSaved("LevelFive", {{"days", 3}, {"journalTextures", {"jay", "dove", "flicker"}}, {"perchCount", 2}});
    ASSERT_TRUE(level->snapshot().ready);
    probe(level).liftCurtain();
    probe(level).showJournal();
    advance(2.1);
    const auto slotAt = [&](int n) {
        return scenePoint(*probe(level).journal()->childNodeWithName("Score-" + std::to_string(n)));
    };
    const Point betweenSlots{(slotAt(0).x + slotAt(1).x) / 2, slotAt(0).y};
    const struct {
        const char* what;
        Point at;
        const char* line;
        int clicks;
        std::size_t entriesAfter;
    } cases[] = {
        {"an empty slot", slotAt(40), "Score-40", 0, 3},
        {"the last empty slot", slotAt(107), "Score-107", 0, 3},
        {"between two slots", betweenSlots, "Journal", 0, 3},
        {"a slot with an egg", slotAt(1), "Score-1", 1, 3},
        {"the overlay outside the page", {300, -620}, "GameOver", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int clicks = sounds("click.m4a");
        console.clear();
        tap(c.at);
        frame();
        EXPECT_EQ(lines(console.text()), (std::vector<std::string>{c.line, c.line}));
        EXPECT_EQ(sounds("click.m4a") - clicks, c.clicks);
        EXPECT_EQ(level->snapshot().journal.size(), c.entriesAfter);
    }
}

TEST_F(FirstMinute, StartLinesSayTheLevelItsGoalAndHowToStart) {
    const struct {
        const char* level;
        bool touchScreen;
        const char* label;  // the start label keeps its text
        const char* name;
        const char* goal;
        const char* action;
    } cases[] = {
        {"LevelTwo", true, "6", "Level 2", "Fill 6 perches with birds", "Tap to start"},
        {"LevelOne", false, "Catch the eggs.", "Level 1", "Fill 4 perches with birds", "Click to start"},
        {"LevelFour", true, "10", "Level 4", "Fill 10 perches with birds", "Tap to start"},
        // Numbered in the order they are played: LevelSeven is not in the round.
        {"LevelEight", true, "8", "Level 7", "Fill 8 perches with birds", "Tap to start"},
        {"LevelThirteen", true, "12", "Level 12", "Fill 12 perches with birds", "Tap to start"},
        {"LevelSeven", true, "4", "Level 13", "Fill 4 perches with birds", "Tap to start"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        hub().setTouchScreen(c.touchScreen);
        auto level = present(c.level);
        advance(2.0);
        const LevelWords& words = probe(level).words();
        EXPECT_EQ(probe(level).percMaxCaption()->text(), c.label);
        EXPECT_EQ(words.levelLine().text(), c.name);
        EXPECT_EQ(words.goalLine().text(), c.goal);
        EXPECT_EQ(words.actionLine().text(), c.action);
        // On the curtain, one under the other below the start label, and all within the scene.
        double above = scenePoint(*probe(level).percMaxCaption()).y;
        for (const PlateLine* line : {&words.levelLine(), &words.goalLine(), &words.actionLine()}) {
            const auto& plate = *line->plate();
            EXPECT_EQ(plate.parent(), probe(level).curtain().get());
            EXPECT_EQ(plate.alpha(), 1.0);
            const Point at = scenePoint(plate);
            EXPECT_LT(at.y + plate.size().height / 2, above);
            EXPECT_LE(plate.size().width, PlateLine::kMaxWidth);
            EXPECT_GT(at.y - plate.size().height / 2, -levels::schema::kSceneHeight / 2.0);
            above = at.y - plate.size().height / 2;
        }
        view().presentScene(nullptr);
    }
}

// A touch while the start words fade in used to be dropped without a sign; now any touch on the
// curtain, its label or its lines starts play once the set-up is done.
TEST_F(FirstMinute, ATouchWhileTheStartFadesInStartsPlay) {
    const struct {
        const char* what;
        double after;
        std::function<Point(const LevelScene&)> where;
    } cases[] = {
        {"the curtain, at once", 0.1, [](const LevelScene&) { return kCurtainCorner; }},
        {"the start label, half way", 1.0, [](const LevelScene& l) { return scenePoint(*probe(l).percMaxCaption()); }},
        {"how to start, half way", 1.0,
         [](const LevelScene& l) { return scenePoint(*probe(l).words().actionLine().plate()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto level = present("LevelTwo");
        advance(c.after);
        ASSERT_LT(probe(level).percMaxCaption()->alpha(), 1.0);
        tap(c.where(*level));
        EXPECT_TRUE(level->snapshot().loopStarted);
        view().presentScene(nullptr);
    }
}

TEST_F(FirstMinute, TheProgressLineShowsBirdsOfTheMaximumAndStrikesLeft) {
    auto level = presentSaved(
        "LevelTwo",
        {{"days", 3}, {"journalTextures", json::array()}, {"perchCount", 2}, {"birds", {"cowbird", "jay"}}});
    const auto& progress = probe(level).words().progressLine();
    advance(2.0);
    EXPECT_EQ(progress.plate()->alpha(), 0.0) << "not before play";
    tap(kCurtainCorner);
    EXPECT_EQ(progress.text(), "Birds: 2/6     Strikes left: 6");
    probe(level).addStrikes(1);
    EXPECT_EQ(progress.text(), "Birds: 2/6     Strikes left: 5");
    advance(4.0);  // the strike markers fade away; the line stays
    EXPECT_EQ(progress.plate()->alpha(), 1.0);
    // Out of the way: drawn beneath the tower and its eggs, on the ground below the lowest perch.
    EXPECT_LT(progress.plate()->zPosition(), probe(level).environment()->zPosition());
    const Point at = scenePoint(*progress.plate());
    EXPECT_LT(at.y + progress.plate()->size().height / 2, scenePoint(*probe(level).perchSprites()[0]).y - 60);
    EXPECT_GT(at.y - progress.plate()->size().height / 2, -levels::schema::kSceneHeight / 2.0);
    probe(level).addStrikes(5);
    EXPECT_EQ(progress.plate()->alpha(), 0.0) << "the game-end page speaks now";
}

double luminance(Color c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}
double contrast(Color a, Color b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
Color over(Color top, Color under) {
    return {top.r * top.a + under.r * (1 - top.a), top.g * top.a + under.g * (1 - top.a),
            top.b * top.a + under.b * (1 - top.a), 1};
}

TEST(WordsContrast, EveryLineReadsOnEveryLevelColourAndAtNight) {
    std::vector<Color> grounds = {Color::white(), Color::black(), levels::nightSkyColor(), levels::sunriseColor()};
    for (const auto& level : levels::levelCatalogue())
        if (level.levelColor) grounds.push_back(*level.levelColor);
    for (const Color& ground : grounds) {
        EXPECT_GE(contrast(shared::lightInk(), over(shared::darkPlate(), ground)), 4.5);
        EXPECT_GE(contrast(shared::darkInk(), over(shared::lightPlate(), ground)), 4.5);
    }
}

// A game end in LevelTwo used to save LevelOne with day 0, which counts as no save: a relaunch
// put the player in the tutorial without their journal and achievements.
TEST_F(FirstMinute, AGameEndKeepsTheLevelTheJournalAndTheAchievements) {
    auto level = presentSaved("LevelTwo", {{"days", 5},
                                           {"journalTextures", {"jay", "dove"}},
                                           {"achievementIDs", {"0003"}},
                                           {"perchCount", 3},
                                           {"birds", {"cowbird", "jay", "jay"}}});
    advance(2.0);
    tap(kCurtainCorner);
    probe(level).addStrikes(6);
    probe(level).dayStep();

    // The page says what happened; the curtain comes in beneath it without its start words.
    const LevelWords& words = probe(level).words();
    EXPECT_EQ(words.gameEndTitle().text(), "Game over");
    EXPECT_EQ(words.gameEndCount().text(), "Eggs caught this run: 0");
    EXPECT_EQ(words.gameEndHint().text(), "Tap an egg to see its bird.");
    EXPECT_EQ(words.gameEndAction().text(), "Tap Play on to clear the journal and play on.");
    EXPECT_EQ(words.gameEndCause().text(), "Six strikes: the birds flew off.");
    EXPECT_EQ(words.playOn().text(), "Play on");
    EXPECT_EQ(words.journalNote().text(), "") << "no egg of this run to mark, and every entry fits";
    EXPECT_GT(probe(level).gameEndedOverlay()->zPosition(), probe(level).curtain()->zPosition());
    advance(2.5);  // the curtain is in: the run restarts
    EXPECT_EQ(probe(level).percMaxCaption()->alpha(), 0.0);
    EXPECT_EQ(words.actionLine().plate()->alpha(), 0.0);
    EXPECT_EQ(probe(level).gameEndedOverlay()->alpha(), 1.0);

    const json saved = readSave();
    EXPECT_EQ(saved["currentScene"], "LevelTwo");
    EXPECT_GE(saved["days"].get<int>(), 1);
    EXPECT_EQ(saved["journalTextures"], json({"jay", "dove"}));
    EXPECT_EQ(saved["achievementIDs"], json({"0003"}));
    EXPECT_EQ(saved["perchCount"], 1);
    EXPECT_FALSE(saved.contains("birds")) << "the game end cost the tower";

    // A relaunch comes back to the level played, with what was earned.
    view().presentScene(nullptr);
    auto again = present("LevelTwo");
    EXPECT_EQ(again->snapshot().currentScene, "LevelTwo");
    EXPECT_EQ(again->snapshot().journal, (std::vector<std::string>{"jay", "dove"}));
    EXPECT_EQ(again->snapshot().achievementIDs, (std::vector<std::string>{"0003"}));
}

TEST_F(FirstMinute, TheBirdsOnTheTowerComeBackAfterARelaunch) {
    const struct {
        const char* what;
        int perchCount;
        std::vector<std::string> saved, shown;
    } cases[] = {
        {"two birds", 2, {"cowbird", "jay"}, {"cowbird", "jay"}},
        {"more birds than perches", 2, {"cowbird", "jay", "jay"}, {"cowbird", "jay"}},
        {"an older save without them", 3, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        json save = {{"days", 4}, {"journalTextures", json::array()}, {"perchCount", c.perchCount}};
        if (!c.saved.empty()) save["birds"] = c.saved;
        auto level = presentSaved("LevelTwo", save);
        EXPECT_EQ(birdTypes(*level), c.shown);
        frame();
        for (std::size_t i = 0; i < c.shown.size(); ++i) EXPECT_EQ(probe(level).birdSprites()[i]->alpha(), 1.0);
        view().presentScene(nullptr);
    }
}

TEST_F(FirstMinute, ACompletedLevelSaysSoBeforeTheNextOne) {
    const std::vector<std::string> full(6, "jay");
    auto level =
        presentSaved("LevelTwo", {{"days", 4}, {"journalTextures", json::array()}, {"perchCount", 6}, {"birds", full}});
    advance(2.0);
    tap(kCurtainCorner);
    probe(level).catchEgg({0, 0});  // a catch on the full tower
    // Saved at once, the next level with an empty tower.
    const json saved = readSave();
    EXPECT_EQ(saved["currentScene"], "LevelThree");
    EXPECT_EQ(saved["perchCount"], 0);
    EXPECT_FALSE(saved.contains("birds"));

    advance(0.5);
    const LevelWords& words = probe(level).words();
    EXPECT_GT(words.completeCard().alpha(), 0.0);
    EXPECT_EQ(words.completeTitle().text(), "Level 2 complete");
    EXPECT_EQ(words.completeBirds().text(), "6 birds gathered");
    EXPECT_GT(words.completeCard().zPosition(), probe(level).curtain()->zPosition());
    advance(1.8);
    EXPECT_EQ(shown(), level) << "the card is there to be read";
    advance(3.0);
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(probe(shown()).definition().name, "LevelThree");
    EXPECT_TRUE(shown()->snapshot().birds.empty());
}

}  // namespace
