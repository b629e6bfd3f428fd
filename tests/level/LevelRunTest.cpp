// The rules of a run without its scene: the day calendar, the tower's growth in both variants,
// the grace period and the restart.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "birds/Bird.h"
#include "levels/LevelCatalogue.h"
#include "scenes/level/LevelRun.h"
#include "tests/level/LevelTestSupport.h"

using namespace nestovo;
using namespace nestovo::level;
using namespace nestovo::level::testing_support;

namespace {

// Fixture that gives each test one game state, built on the save store of the test's hub. A
// LevelRun works directly on this state, so tests set days, birds or perches through game() and
// read the run's results back from the same place. Cases in a loop share the state, so each must
// set the fields it depends on.
class LevelRunTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // Must follow the base set-up, because the game is built from hub(), which the base
        // fixture provides.
        game_.emplace(state::SaveStore::of(hub()));
    }
    // Valid only once SetUp has run; before that the optional is empty.
    state::Game& game() { return *game_; }
    // Dereferences the lookup without a check, so the name must be one that the catalogue holds.
    const levels::LevelDefinition& row(const char* name) { return *levels::findLevel(name); }

private:
    // Optional because the game cannot be built with the fixture: it needs the hub, and that waits
    // for SetUp.
    std::optional<state::Game> game_;
};

// Runs beginDay() on chosen days and compares every event flag. Day 24 is even and a multiple of
// 12, so it brings night and no clouds; day 36 is also a multiple of 12, but rain replaces the
// night. The egg drop appears only on the odd day that has birds, no curtain and no journal.
TEST_F(LevelRunTest, DayCalendar) {
    const struct {
        int day;
        bool birds, curtainGone, journalShown;
        // Flags a row does not name keep their defaults, so each row also checks that nothing else
        // happened that day.
        DayEvents want;
    } cases[] = {
        {0, true, true, false, {}},                       // day 0 brings nothing
        {1, true, false, false, {}},                      // nor a day under the curtain
        {1, true, true, false, {.eggDrop = true}},        // an ordinary day
        {1, false, true, false, {.starterAdded = true}},  // the starter instead of a drop
        {3, true, true, true, {}},                        // the journal holds the drop back
        {2, true, true, false, {.clouds = true}},         // even days bring clouds
        {12, true, true, false, {.night = true}},         // every twelfth is a night instead
        {24, false, true, false, {.starterAdded = true, .night = true}},
        {36, true, true, false, {.rain = true}},   // every 36th: rain, no night
        {38, true, true, true, {.clouds = true}},  // clouds come over the journal
        {72, true, true, false, {.rain = true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        game().stack.days = c.day;
        game().stack.birds.clear();
        if (c.birds) game().stack.birds.emplace_back("dove");
        // A new run for each case starts with the curtain down and the journal hidden; only the
        // game state carries over, which is why days and birds are reset first.
        LevelRun run(row("LevelTwo"), game());
        if (c.curtainGone) run.curtainLifted();
        if (c.journalShown) run.journalIn();
        const DayEvents got = run.beginDay();
        EXPECT_EQ(got.starterAdded, c.want.starterAdded);
        EXPECT_EQ(got.clouds, c.want.clouds);
        EXPECT_EQ(got.night, c.want.night);
        EXPECT_EQ(got.rain, c.want.rain);
        EXPECT_EQ(got.eggDrop, c.want.eggDrop);
        EXPECT_EQ(game().stack.birds.size(), 1u) << "the starter joins an empty stack only";
    }
}

// Starting at 8, the first endDay() reaches 9 and asks for nothing, and the second reaches 10 and
// asks for one save.
TEST_F(LevelRunTest, DaysCountUpSavingEveryTenthAndStopAtTheLargest) {
    LevelRun run(row("LevelTwo"), game());
    game().stack.days = 8;
    const DayEnd ninth = run.endDay();
    EXPECT_FALSE(ninth.tenthDay);
    EXPECT_TRUE(ninth.due.empty());
    const DayEnd tenth = run.endDay();
    EXPECT_TRUE(tenth.tenthDay);
    EXPECT_EQ(tenth.due.saves(), 1);
    EXPECT_EQ(game().stack.days, 10);
    // One more increment here would overflow a signed int, which is undefined behaviour, so the
    // counter has to stay where it is.
    game().stack.days = std::numeric_limits<int>::max();
    run.endDay();
    EXPECT_EQ(game().stack.days, std::numeric_limits<int>::max());
}

// The run asks for its saves and lines and makes none itself: the scene carries them out, in the
// order they are due.
TEST_F(LevelRunTest, TheRunWritesNeitherDiskNorConsole) {
    LevelRun run(row("LevelTen"), game());  // the diagnostic variant, which has the most to say
    // Cleared here so that the check at the end sees only what the calls in between could have
    // printed.
    console.clear();
    run.enterLevel();
    const Due first = run.adoptSavedProgress(true);
    // A step is either a line, marked false and carrying its text, or a save, marked true. The new
    // game has no perch, so adopting it adds the first one and then asks for a save.
    EXPECT_EQ(first.steps(), (std::vector<Due::Step>{{false, "Perch added"}, {true, ""}}));
    run.curtainLifted();
    game().stack.days = 1;
    EXPECT_EQ(run.beginDay().due.lines(), std::vector<std::string>{"Added new starter"});
    // Set to 9 so that ending the day reaches 10, a day that saves.
    game().stack.days = 9;
    EXPECT_EQ(run.endDay().due.saves(), 1);
    Random random(5);
    // The drop is planned before the catch because the plan picks the species that the catch adds.
    run.planDrop(random, true, 6, 4, 6);
    const CatchOutcome caught = run.catchEgg(true);
    ASSERT_EQ(caught.kind, Catch::BirdAdded);
    // The tower grew (its save and line), then the catch is saved.
    EXPECT_EQ(caught.due.steps(), (std::vector<Due::Step>{{false, "Perch added"}, {true, ""}, {true, ""}}));
    EXPECT_EQ(run.restart().saves(), 1);
    EXPECT_TRUE(console.text().empty());
    // At least five saves were asked for above, yet no file exists: a Due only describes the work.
    EXPECT_FALSE(std::filesystem::exists(saveFile()));
}

// Checks how adoptSavedProgress() makes a saved tower fit the level. Perches are capped at the
// level's maximum and birds at the perches, so 9 and 9 become 6 and 6 in LevelTwo, with a line but
// no save. In the last case the birds are fitted to the saved count of 0, so both go and none
// moves to the new perch.
TEST_F(LevelRunTest, ASavedTowerIsFittedToTheLevel) {
    const struct {
        const char* what;
        std::string savedScene;
        bool opens;
        int perches, birds;
        std::string scene;
        int wantPerches, wantBirds;
        std::vector<std::string> lines;
        int saves;
    } cases[] = {
        {"as saved", "LevelTwo", true, 3, 2, "LevelTwo", 3, 2, {}, 0},
        {"a scene that does not open gives way", "LevelNowhere", false, 3, 3, "LevelTwo", 3, 3, {}, 0},
        {"more perches than the level has",
         "LevelTwo",
         true,
         9,
         9,
         "LevelTwo",
         6,
         6,
         {"LevelTwo: saved perch count 9 lowered to 6"},
         0},
        {"more birds than perches", "LevelTwo", true, 2, 5, "LevelTwo", 2, 2, {}, 0},
        {"no perch: one, saved", "LevelTwo", true, 0, 2, "LevelTwo", 1, 0, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LevelRun run(row("LevelTwo"), game());
        game().stack.currentScene = c.savedScene;
        game().stack.perchCount = c.perches;
        game().stack.birds.assign(static_cast<std::size_t>(c.birds), birds::Bird("dove"));
        const Due due = run.adoptSavedProgress(c.opens);
        EXPECT_EQ(game().stack.currentScene, c.scene);
        EXPECT_EQ(game().stack.perchCount, c.wantPerches);
        EXPECT_EQ(game().stack.birds.size(), static_cast<std::size_t>(c.wantBirds));
        EXPECT_EQ(due.lines(), c.lines);
        EXPECT_EQ(due.saves(), c.saves);
    }
}

// The position wraps at 710 and the rotation is a tenth of it, rounded down. From 36, a drag of
// -40 gives -4, which wraps to 706 and rotation 70; 10 more gives 716, which wraps to 6 and
// rotation 0.
TEST_F(LevelRunTest, SidewaysDragsTurnTheTowerAroundItself) {
    LevelRun run(row("LevelTwo"), game());
    const struct {
        int dx, posX, rotation;
    } steps[] = {{0, 16, 1}, {20, 36, 3}, {-40, 706, 70}, {10, 6, 0}, {1500, 86, 8}, {-1500, 6, 0}};
    for (const auto& step : steps) {
        run.turn(step.dx);
        EXPECT_EQ(run.stackPosX(), step.posX) << step.dx;
        EXPECT_EQ(game().stack.rotation, step.rotation) << step.dx;
    }
}

TEST_F(LevelRunTest, TowerGrowsByVariant) {
    // LevelTwo is the plain engine, LevelTen the diagnostic variant; both have six perches.
    for (const char* name : {"LevelTwo", "LevelTen"}) {
        SCOPED_TRACE(name);
        const bool diagnostic = std::string(name) == "LevelTen";
        game().stack.perchCount = 0;
        game().stack.birds.clear();
        console.clear();
        LevelRun run(row(name), game());
        Due due = run.giveFirstPerch();
        EXPECT_EQ(game().stack.perchCount, 1);
        EXPECT_EQ(due.saves(), 1);

        // A catch grows the tower only while birds outnumber perches, up to the maximum, each
        // growth saved.
        game().stack.birds = {birds::Bird("dove")};
        // caughtEgg() does not add the bird itself, so the test does. One bird on one perch is not
        // more birds than perches, so nothing grows.
        EXPECT_TRUE(run.caughtEgg().empty());
        EXPECT_EQ(game().stack.perchCount, 1);
        // Birds 2 to 6 each bring a perch, taking the count from 1 to 6; birds 7 and 8 find the
        // tower at its maximum. With the first perch that makes six saves.
        for (int birds = 2; birds <= 8; ++birds) {
            game().stack.birds.emplace_back("dove");
            due.append(run.caughtEgg());
        }
        EXPECT_EQ(game().stack.perchCount, 6);
        EXPECT_EQ(due.saves(), 6);
        const std::vector<std::string> lines = due.lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "Perch added"), diagnostic ? 6 : 0);
    }
}

// The flights are limited by both birds and sprites: five birds with two sprites give two flights.
// With no birds, or with the journal up, the plan does not launch and holds no flights or decoys.
TEST_F(LevelRunTest, DropPlans) {
    const struct {
        const char* what;
        int birds;
        bool withEgg, journalShown;
        std::size_t sprites;
        bool launches;
        std::size_t flights;
    } cases[] = {
        {"ordinary drop", 3, true, false, 6, true, 3},
        {"no birds: only the cue", 0, true, false, 6, false, 0},
        {"journal up: only the cue", 3, true, true, 6, false, 0},
        {"never past the sprites", 5, true, false, 2, true, 2},
        {"cloudy day", 4, false, false, 6, true, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        game().stack.birds.assign(static_cast<std::size_t>(c.birds), birds::Bird("dove"));
        LevelRun run(row("LevelTwo"), game());
        // A fixed seed makes the random choices repeat from run to run.
        Random random(11);
        if (c.journalShown) run.journalIn();
        const DropPlan plan = run.planDrop(random, c.withEgg, 6, 4, c.sprites);
        EXPECT_EQ(plan.launches, c.launches);
        EXPECT_EQ(plan.flights.size(), c.flights);
        // Asking for an egg guarantees one. Without that request either result is accepted, and
        // the position check below follows what the plan says.
        if (c.withEgg) {
            EXPECT_TRUE(plan.includesEgg);
        }
        if (!plan.launches) {
            EXPECT_TRUE(plan.decoyLooks.empty());
            continue;
        }
        // The 6 and 4 passed to planDrop() return here as six decoys with looks from 0 to 3.
        EXPECT_EQ(plan.decoyLooks.size(), 6u);
        for (int look : plan.decoyLooks) EXPECT_TRUE(look >= 0 && look < 4);
        EXPECT_TRUE(plan.candidate >= 0 && plan.candidate < 2);
        if (plan.includesEgg)
            EXPECT_TRUE(plan.eggPosition >= 0 && plan.eggPosition < c.birds);
        else
            EXPECT_EQ(plan.eggPosition, -1);
        for (const Launch& launch : plan.flights) EXPECT_TRUE(launch.distance < 100 && launch.spin < 28);
    }
}

TEST_F(LevelRunTest, CatchesAddTheDropsSpeciesUntilTheStackIsFull) {
    const auto& level = row("LevelOne");  // four perches: cardinal, dove
    LevelRun run(level, game());
    game().stack.birds = {birds::Bird("cowbird")};
    Random random(3);
    const DropPlan plan = run.planDrop(random, true, 4, 2, 4);
    ASSERT_TRUE(plan.launches);
    // The plan's candidate is an index into the level's own list of birds.
    const std::string species = level.birdCandidates[static_cast<std::size_t>(plan.candidate)];
    EXPECT_EQ(run.candidate(), plan.candidate);
    // Three catches on one plan add the same species each time and take the stack from one bird to
    // four, the level's maximum.
    for (std::size_t birds = 2; birds <= 4; ++birds) {
        EXPECT_EQ(run.catchEgg(false).kind, Catch::BirdAdded);
        ASSERT_EQ(game().stack.birds.size(), birds);
        EXPECT_EQ(game().stack.birds.back().type(), species);
        EXPECT_EQ(game().stack.journalTextures.back(), species);
    }
    const CatchOutcome complete = run.catchEgg(false);
    EXPECT_EQ(complete.kind, Catch::LevelComplete) << "a full stack completes the level";
    // The count has to come with the outcome, since the stack is already emptied for the next
    // level when catchEgg() returns.
    EXPECT_EQ(complete.birdsGathered, 4);
    EXPECT_EQ(complete.due.lines(), std::vector<std::string>{"Maximum birds added"});
    EXPECT_EQ(complete.due.saves(), 1);
    // The save names the next level, with an empty tower.
    EXPECT_EQ(game().stack.currentScene, level.nextScene);
    EXPECT_EQ(game().stack.perchCount, 0);
    EXPECT_TRUE(game().stack.birds.empty());
    // Only the three catches that added a bird are entered; the completing catch adds no journal
    // entry and is not counted below either.
    EXPECT_EQ(game().stack.journalTextures.size(), 3u);
    EXPECT_EQ(run.catchesThisRun(), 3) << "the game-end page counts the run's catches";
    run.restart();
    EXPECT_EQ(run.catchesThisRun(), 0);
}

// Over 50 seeds with five clouds each, the total must lie strictly between 50 and 250, so the test
// does not depend on any single seed.
TEST_F(LevelRunTest, CloudsCrossInRangeAndSomeSitTheDayOut) {
    int crossed = 0, days = 0;
    for (std::uint64_t seed = 1; seed <= 50; ++seed, ++days) {
        Random random(seed);
        // Starts below the first index so that cloud 0 passes the strictly rising check.
        int previous = -1;
        for (const CloudCrossing& crossing : LevelRun::planClouds(random, 5)) {
            EXPECT_GT(crossing.cloud, previous) << "each cloud at most once, in order";
            previous = crossing.cloud;
            EXPECT_TRUE(crossing.cloud < 5 && crossing.look >= 0 && crossing.look < 3);
            EXPECT_TRUE(crossing.offset >= 0 && crossing.offset < 240);
            EXPECT_TRUE(crossing.seconds >= 10 && crossing.seconds < 30);
            ++crossed;
        }
    }
    EXPECT_GT(crossed, days) << "clouds do cross";
    EXPECT_LT(crossed, days * 5) << "and some sit the day out";
}

TEST_F(LevelRunTest, AchievementsAreTakenOnceAndTheJournalScoresFromTwoEntries) {
    LevelRun run(row("LevelTwo"), game());
    game().achievementIDs = {"0003"};  // the jay's, reported in an earlier game
    game().stack.birds = {birds::Bird("cowbird"), birds::Bird("flicker"), birds::Bird("jay"), birds::Bird("black-bird"),
                          birds::Bird("flicker")};
    // Five birds give only two new IDs: the jay's is already recorded, and the second flicker does
    // not repeat an ID.
    EXPECT_EQ(run.takeUnreportedAchievements(), (std::vector<std::string>{"0005", "0001"}));
    // Taken IDs are appended to the game's list, which is what makes the next call return nothing.
    EXPECT_EQ(game().achievementIDs, (std::vector<std::string>{"0003", "0005", "0001"}));
    EXPECT_TRUE(run.takeUnreportedAchievements().empty()) << "never taken twice";

    // Only the first pair names its type; the list's element type is deduced from it and the other
    // entries convert.
    for (const auto& [entries, scores] : {std::pair{0, false}, {1, false}, {2, true}, {108, true}}) {
        game().stack.journalTextures.assign(static_cast<std::size_t>(entries), "dove");
        EXPECT_EQ(run.journalScores(), scores) << entries;
    }
}

TEST_F(LevelRunTest, GracePeriodShortensWithCatchesAndRestartResetsTheRun) {
    LevelRun run(row("LevelEleven"), game());  // starts at 1 s
    EXPECT_EQ(run.gracePeriod(), 1.0);
    // The stack is empty here, so these calls shorten the grace period without growing the tower.
    for (int i = 0; i < 5; ++i) run.caughtEgg();
    EXPECT_EQ(run.gracePeriod(), LevelRun::kGraceStep) << "never shorter than one step";

    EXPECT_TRUE(run.startLoop());
    EXPECT_FALSE(run.startLoop()) << "a run starts its loop once";
    // Five strikes leave the run going and the sixth ends it.
    run.addStrikes(5);
    EXPECT_FALSE(run.gameOver());
    run.addStrikes(1);
    EXPECT_TRUE(run.gameOver());

    // Gives rotation, birds and perches values that differ from a restarted run, so the checks
    // below prove they were reset.
    game().stack.rotation = 17;
    game().stack.birds = {birds::Bird("jay"), birds::Bird("flicker")};
    game().stack.perchCount = 2;
    run.restart();
    EXPECT_EQ(run.strikes(), 0);
    EXPECT_FALSE(run.loopStarted());
    EXPECT_EQ(run.gracePeriod(), LevelRun::kRestartGracePeriod);
    EXPECT_EQ(game().stack.rotation, 0);
    EXPECT_TRUE(game().stack.birds.empty());
    // A restart leaves one perch, whereas a completed level leaves 0 and the first perch comes
    // when the next level adopts the save.
    EXPECT_EQ(game().stack.perchCount, 1);
}

}  // namespace
