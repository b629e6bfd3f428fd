// The game-end page on the scene files the game ships: its Play on button, a clearing touch while
// it fades in, what it says of the run and of a long journal, a revealed bird; and the round's
// finale, the next round's start card, and the note for a caught bird out of sight.
#include <algorithm>

#include "birds/BirdFrames.h"
#include "levels/LevelCatalogue.h"
#include "tests/level/LevelTestSupport.h"

using namespace nestovo;
using namespace nestovo::level;
using namespace nestovo::level::testing_support;

namespace {

class GameEndPage : public BakedLevelTest {
protected:
    // Six strikes in a started run: the page comes in.
    void endTheRun(const std::shared_ptr<LevelScene>& level) {
        advance(2.0);
        tap(kCurtainCorner);
        probe(level).addStrikes(6);
        probe(level).dayStep();
    }
    Point at(const std::shared_ptr<LevelScene>& level, const std::string& path) {
        return scenePoint(*level->findDescendant(path));
    }
};

TEST_F(GameEndPage, PlayOnClearsTheJournalAndClosesThePage) {
    auto level = presentSaved("LevelFive", {{"days", 3}, {"journalTextures", {"jay", "dove"}}, {"perchCount", 2}});
    endTheRun(level);
    advance(2.1);
    ASSERT_TRUE(level->snapshot().journalShown);
    const Point playOn = at(level, "GameOver/PlayOn");
    // The button is on the page's overlay, clear of the grid of slots.
    EXPECT_LT(playOn.y, at(level, "GameOver/Journal/Score-107").y - 60);

    tap(at(level, "GameOver/Journal/Score-50"));  // an empty slot: nothing
    EXPECT_EQ(level->snapshot().journal.size(), 2u);
    tap(playOn);
    EXPECT_TRUE(level->snapshot().journal.empty());
    advance(0.5);
    EXPECT_EQ(probe(level).gameEndedOverlay()->alpha(), 0.0);
    EXPECT_FALSE(level->snapshot().journalShown);
}

// A clearing touch while the page still fades in used to leave it up at full strength, with the
// drops held, until a second touch.
TEST_F(GameEndPage, AClearingTouchDuringTheFadeInClosesThePageForGood) {
    for (const char* button : {"GameOver/PlayOn", "GameOver/PlayOn/PlayOnText"}) {
        SCOPED_TRACE(button);
        auto level = presentSaved("LevelFive", {{"days", 3}, {"journalTextures", {"jay"}}, {"perchCount", 2}});
        endTheRun(level);
        advance(0.6);  // well inside the 2 s fade-in
        ASSERT_GT(probe(level).gameEndedOverlay()->alpha(), 0.0);
        tap(at(level, button));
        advance(3.0);  // past where the fade-in would have ended
        EXPECT_EQ(probe(level).gameEndedOverlay()->alpha(), 0.0);
        EXPECT_FALSE(level->snapshot().journalShown) << "the drops come again";
        EXPECT_TRUE(level->snapshot().journal.empty());
        view().presentScene(nullptr);
    }
}

TEST_F(GameEndPage, ThisRunsEggsAreMarkedAndALongJournalShowsItsNewest) {
    const struct {
        const char* what;
        int older;  // entries before the run
        int caught;
        const char* note;
        int firstMarked;  // the first slot with a gold bar; -1: none
    } cases[] = {
        {"a short journal, nothing caught", 3, 0, "", -1},
        {"a short journal, two caught", 3, 2, "Gold bars mark this run\u2019s eggs.", 3},
        {"a long journal", 150, 1, "The newest 108 of 151 eggs are shown. Gold bars mark this run\u2019s eggs.", 107},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> journal;
        for (int n = 0; n < c.older; ++n) journal.push_back(n == c.older - 1 ? "dove" : "jay");
        auto level = presentSaved("LevelTwo", {{"days", 3}, {"journalTextures", journal}, {"perchCount", 1}});
        advance(2.0);
        tap(kCurtainCorner);
        for (int n = 0; n < c.caught; ++n) probe(level).catchEgg({0, 0});
        probe(level).addStrikes(6);
        probe(level).dayStep();
        advance(2.1);
        const LevelWords& words = probe(level).words();
        EXPECT_EQ(words.journalNote().text(), c.note);
        EXPECT_EQ(words.gameEndCount().text(), "Eggs caught this run: " + std::to_string(c.caught));
        const auto total = static_cast<std::size_t>(c.older + c.caught);
        const std::size_t shown = std::min<std::size_t>(total, 108);
        for (std::size_t n = 0; n < 108; ++n) {
            const auto slot = probe(level).journal()->childNodeWithName("Score-" + std::to_string(n));
            const auto mark = slot->childNodeWithName(LevelScene::kRunMarkName);
            const bool marked = mark && !mark->isHidden();
            EXPECT_EQ(marked, c.firstMarked >= 0 && n >= static_cast<std::size_t>(c.firstMarked) && n < shown)
                << "slot " << n;
        }
        // The page's last slot holds the newest entry.
        const auto& sprite = static_cast<const scene::SpriteNode&>(
            *probe(level).journal()->childNodeWithName("Score-" + std::to_string(shown - 1)));
        EXPECT_EQ(sprite.texture().name(), birds::eggImageName(level->snapshot().journal.back())) << c.what;
        view().presentScene(nullptr);
    }
}

TEST_F(GameEndPage, ARevealedEggShowsItsBirdLargeWithItsName) {
    auto level = presentSaved("LevelFive", {{"days", 3}, {"journalTextures", {"jay", "dove"}}, {"perchCount", 2}});
    endTheRun(level);
    advance(2.1);
    tap(at(level, "GameOver/Journal/Score-1"));
    const auto bird = level->findDescendant("GameOver/Journal/JournalBird");
    ASSERT_NE(bird, nullptr);
    EXPECT_FALSE(bird->isHidden());
    const auto& picture = static_cast<const scene::SpriteNode&>(*bird->childNodeWithName("JournalBirdPicture"));
    EXPECT_GE(picture.size().width, 300.0) << "large, not an egg's size";
    EXPECT_EQ(picture.texture().name(), birds::previewTextureTable("dove").back().name());
    const auto name = std::dynamic_pointer_cast<scene::LabelNode>(bird->findDescendant("JournalBirdNameText"));
    ASSERT_NE(name, nullptr);
    EXPECT_FALSE(name->text().empty());
    // A touch on it puts it away, and the journal stays.
    tap(scenePoint(*bird));
    EXPECT_TRUE(bird->isHidden());
    EXPECT_EQ(level->snapshot().journal.size(), 2u);
}

TEST_F(GameEndPage, TheRoundsLastLevelEndsWithAFinaleAndTheNextRoundSaysSo) {
    const std::vector<std::string> full(12, "jay");
    auto level =
        presentSaved("LevelThirteen",
                     {{"days", 4}, {"journalTextures", {"jay", "dove", "jay"}}, {"perchCount", 12}, {"birds", full}});
    advance(2.0);
    tap(kCurtainCorner);
    probe(level).catchEgg({0, 0});
    EXPECT_EQ(readSave()["round"], 2);
    EXPECT_EQ(readSave()["currentScene"], "LevelTwo");
    advance(0.5);
    const LevelSnapshot shown = level->snapshot();
    EXPECT_TRUE(shown.finale);
    EXPECT_EQ(shown.completeTitle.text, "Every tower filled");
    int perches = 0;
    for (const auto& name : levels::playOrder("LevelOne", 12)) perches += levels::findLevel(name)->perchMaximum;
    EXPECT_EQ(shown.completeBirds.text, std::to_string(perches) + " birds gathered in the round");
    EXPECT_EQ(shown.completeJournal.text, "Journal: 3 eggs");
    EXPECT_EQ(shown.completeCue.text, "Round 2 begins");
    advance(3.0);
    EXPECT_EQ(shown.level, level->snapshot().level) << "the finale is read longer than a level's card";
    advance(6.0);
    auto next = this->shown();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->snapshot().level, "LevelTwo");
    advance(2.0);
    EXPECT_EQ(probe(next).words().levelLine().text(), "Level 2, round 2");

    // Any other level's card is the plain one.
    view().presentScene(nullptr);
    auto two = presentSaved("LevelTwo", {{"days", 4},
                                         {"journalTextures", json::array()},
                                         {"perchCount", 6},
                                         {"birds", std::vector<std::string>(6, "jay")}});
    advance(2.0);
    tap(kCurtainCorner);
    probe(two).catchEgg({0, 0});
    advance(0.5);
    EXPECT_FALSE(two->snapshot().finale);
    EXPECT_EQ(readSave().count("round"), 0u) << "the first round's save is as it always was";
}

TEST_F(GameEndPage, ACaughtBirdOutOfSightIsExplained) {
    auto level = presentSaved(
        "LevelTwo", {{"days", 3}, {"journalTextures", json::array()}, {"perchCount", 1}, {"birds", {"cowbird"}}});
    advance(2.0);
    tap(kCurtainCorner);
    // The drop chooses the species; the tower is turned so that the second perch faces away from
    // that species' bird before the catch brings it there.
    probe(level).dropEggs(true);
    auto& stack = probe(level).game().stack;
    const auto& definition = probe(level).definition();
    const std::string type =
        definition.birdCandidates[static_cast<std::size_t>(level->snapshot(LevelSnapshot::Detail::Flags).candidate)];
    const auto facesAway = [&](int rotation) {
        const int frame = levels::schema::rotationFrame(rotation + definition.perchRotations[1]);
        return birds::rotationTextureTable(type)[static_cast<std::size_t>(frame)].name() == birds::kEmptyFrameName;
    };
    int rotation = 0;
    while (rotation < 72 && !facesAway(rotation)) ++rotation;
    ASSERT_LT(rotation, 72);
    stack.rotation = rotation;
    probe(level).catchEgg({0, 0});
    ASSERT_EQ(stack.birds.size(), 2u);
    const bool hidden = facesAway(stack.rotation);
    const LevelWords& words = probe(level).words();
    if (hidden) {
        EXPECT_EQ(words.note().text(), "Turn the tower to see it");
        EXPECT_EQ(words.note().plate()->alpha(), 1.0);
        advance(5.0);
        EXPECT_EQ(words.note().plate()->alpha(), 0.0) << "a passing note";
    }
    EXPECT_TRUE(hidden) << type << " at rotation " << rotation;
}

// A save whose perch count is above any level's used to be set aside whole: journal and days left
// play. Now it is lowered as any count above the level's maximum.
TEST_F(GameEndPage, APerchCountAboveTwelveIsLoweredWithALine) {
    console.clear();
    auto level = presentSaved("LevelTwo", {{"days", 9}, {"journalTextures", {"jay"}}, {"perchCount", 40}});
    const LevelSnapshot shown = level->snapshot();
    EXPECT_EQ(shown.perchCount, 6);
    EXPECT_EQ(shown.days, 9);
    EXPECT_EQ(shown.journal.size(), 1u);
    EXPECT_NE(console.text().find("LevelTwo: saved perch count 40 lowered to 6"), std::string::npos) << console.text();
}

}  // namespace
