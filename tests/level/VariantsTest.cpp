// The levels that depart from the engine: LevelOne's tutorial, LevelOne's and LevelTen's
// diagnostic lines and their own way of adding perches.
#include <map>

#include "birds/Bird.h"
#include "tests/level/LevelTestSupport.h"

using namespace nestovo;
using namespace nestovo::level;
using namespace nestovo::level::testing_support;

namespace {

/// Marks every text it translates, so a test sees that the lookup happened.
class MarkingLocalizer : public services::Localizer {
public:
    std::string localizedString(const std::string& english) const override { return "[fr] " + english; }
};

// Checks where LevelOne and LevelTen differ from the other levels: the start label, the tutorial
// hint, the diagnostic console lines and the way perches are added. The tests call single steps
// through the probe and clear the console before a step, so that a counted line belongs to that
// step. LevelFive serves as the plain level that has to stay silent.
class Variants : public LevelTest {};

TEST_F(Variants, VariantsByLevel) {
    // Which levels depart from the engine is catalogue data; every level is the one engine.
    const std::map<std::string, std::string> kinds{{"LevelOne", "tutorial"}, {"LevelTen", "diagnostic"}};
    for (const auto& level : levels::levelCatalogue()) {
        auto made = engine().sceneClasses().make(level.name);
        ASSERT_TRUE(made) << level.name;
        EXPECT_EQ(made->className(), level.name);
        EXPECT_TRUE(std::dynamic_pointer_cast<LevelScene>(made)) << level.name;
        const auto it = kinds.find(level.name);
        const std::string kind = it == kinds.end() ? "engine" : it->second;
        EXPECT_EQ(level.tutorial, kind == "tutorial") << level.name;
        // The tutorial level is diagnostic as well, so the flag holds for both names in the map.
        EXPECT_EQ(level.diagnostic, kind != "engine") << level.name;
    }
}

TEST_F(Variants, StartLabelTexts) {
    const struct {
        const char* level;
        const char* text;
    } cases[] = {{"LevelOne", "Catch the eggs."}, {"LevelTen", "6"}, {"LevelFour", "10"}, {"LevelSeven", "4"}};
    for (const auto& c : cases) {
        auto level = present(c.level);
        EXPECT_EQ(probe(level).percMaxCaption()->text(), c.text) << c.level;
    }
    MarkingLocalizer marking;
    // The localizer goes in before the level is presented, because the label's text is looked up
    // while the level is being set up.
    hub().text().install(&marking);
    EXPECT_EQ(probe(present("LevelOne")).percMaxCaption()->text(), "[fr] Catch the eggs.");
}

TEST_F(Variants, TutorialHintReactsToMissesAndDecoys) {
    MarkingLocalizer marking;
    hub().text().install(&marking);
    writeSave({{"days", 3}, {"journalTextures", json::array()}, {"currentScene", "LevelOne"}, {"perchCount", 2}});
    auto level = present("LevelOne");
    ASSERT_TRUE(level && level->snapshot().ready);
    probe(level).liftCurtain();
    EXPECT_EQ(probe(level).hint()->text(), "Watch the eggs");  // the scene file's text
    probe(level).game().stack.birds = {birds::Bird("cowbird"), birds::Bird("dove")};
    probe(level).layOutPerches();

    // An egg falls uncaught.
    engine().reseed(seedWhere([](Random& r) {
        r.below(2);                              // candidate
        for (int i = 0; i < 4; ++i) r.below(2);  // decoy looks
        return r.below(2) == 0;                  // the egg from bird 0, a decoy from bird 1
    }));
    probe(level).dropEggs(true);
    // Long enough for the egg to fall untouched, which costs the first strike and changes the
    // hint.
    advance(5.7);
    EXPECT_EQ(probe(level).hint()->text(), "[fr] Oops.");
    EXPECT_EQ(level->snapshot().strikes, 1);

    // A decoy is touched.
    probe(level).dropEggs(true);
    advance(0.6);
    // This drop was not reseeded, so either bird may have the egg. The decoy in play is the one
    // that can be seen.
    const auto& decoy =
        probe(level).decoySprites()[1]->alpha() > 0 ? probe(level).decoySprites()[1] : probe(level).decoySprites()[0];
    tap(scenePoint(*decoy));
    EXPECT_EQ(probe(level).hint()->text(), "[fr] That\u2019s not an egg.");
    EXPECT_EQ(level->snapshot().strikes, 2);

    // A catch leaves it.
    probe(level).dropEggs(true);
    advance(0.6);
    for (const auto& egg : probe(level).eggSprites())
        if (egg->alpha() > 0) tap(scenePoint(*egg));
    // Shows that the tap really was a catch, two birds becoming three; otherwise the unchanged
    // hint below would prove nothing.
    EXPECT_EQ(level->snapshot().birds.size(), 3u);
    EXPECT_EQ(probe(level).hint()->text(), "[fr] That\u2019s not an egg.");
    // Counts bytes, not characters: 17 plain characters of one byte and the curly apostrophe,
    // which takes three in UTF-8, make 20.
    EXPECT_EQ(std::string(LevelScene::kTutorialDecoyText).size(), 20u);
}

TEST_F(Variants, DiagnosticLines) {
    for (const char* name : {"LevelTen", "LevelOne", "LevelFive"}) {
        const bool diagnostic = std::string(name) != "LevelFive";
        SCOPED_TRACE(name);
        console.clear();
        auto level = present(name);
        EXPECT_EQ(countLines(console.text(), "Perch added"), diagnostic ? 1 : 0);
        EXPECT_EQ(level->snapshot().perchCount, 1);
        EXPECT_EQ(readSave()["perchCount"], 1);

        probe(level).liftCurtain();
        // Puts the day count at 1, so that the day step below brings in the starter bird.
        probe(level).game().stack.days = 1;
        console.clear();
        probe(level).dayStep();  // the starter
        EXPECT_EQ(countLines(console.text(), "Added new starter"), diagnostic ? 1 : 0);

        probe(level).game().stack.birds.emplace_back("dove");
        console.clear();
        probe(level).dropEggs(true);
        const auto out = lines(console.text());
        // The expected index is read from the scene, as the sprite that has actions, so the test
        // holds whichever bird the egg comes from. If none was launched it stays -1 and the
        // comparison fails.
        int launched = -1;
        for (int i = 0; i < 2; ++i)
            if (probe(level).eggSprites()[i]->hasActions()) launched = i;
        if (diagnostic) {
            ASSERT_EQ(out.size(), 2u);
            EXPECT_EQ(out[0], "Egg sprite index:");
            EXPECT_EQ(out[1], std::to_string(launched));
        } else {
            EXPECT_TRUE(out.empty());
        }

        console.clear();
        probe(level).cloudWeather();
        EXPECT_EQ(countLines(console.text(), "Weather event"), diagnostic ? 1 : 0);
        view().presentScene(nullptr);
    }
}

TEST_F(Variants, DropWithoutAnEggWritesNoIndex) {
    // Called with false, the drop may come out without an egg. The seed makes the first bit false,
    // which is the case wanted here.
    engine().reseed(seedWhere([](Random& r) { return !r.bit(); }));
    auto level = present("LevelTen");
    probe(level).game().stack.birds = {birds::Bird("cowbird")};
    console.clear();
    probe(level).dropEggs(false);
    EXPECT_EQ(countLines(console.text(), "Egg sprite index:"), 0);
}

TEST_F(Variants, AddPerchKeepsToThePerchMaximum) {
    writeSave({{"days", 3}, {"journalTextures", json::array()}, {"currentScene", "LevelTen"}, {"perchCount", 6}});
    auto level = present("LevelTen");
    // Presenting may have written the save, so it is removed here. If the file exists at the end,
    // addPerch wrote it.
    std::filesystem::remove(saveFile());
    console.clear();
    probe(level).addPerch();
    // At 6 perches the call has to do nothing: no seventh perch, no line and no save.
    EXPECT_EQ(level->snapshot().perchCount, 6);
    EXPECT_TRUE(console.text().empty());
    EXPECT_FALSE(std::filesystem::exists(saveFile()));
}

TEST_F(Variants, DiagnosticCatchesAddPerchesThroughAddPerch) {
    writeSave({{"days", 3}, {"journalTextures", json::array()}, {"currentScene", "LevelTen"}, {"perchCount", 2}});
    auto level = present("LevelTen");
    probe(level).game().stack.birds = {birds::Bird("cowbird"), birds::Bird("dove")};
    console.clear();
    // Calls the catch directly, without a drop or a touch. The third bird has no room on two
    // perches, so one perch is added.
    probe(level).catchEgg({0, 0});  // 3 birds on 2 perches
    EXPECT_EQ(level->snapshot().perchCount, 3);
    EXPECT_EQ(countLines(console.text(), "Perch added"), 1);
    // Birds 4, 5 and 6 bring a perch apiece, taking the count from 3 to 6 and the lines from 1 to
    // 4.
    for (int i = 0; i < 3; ++i) probe(level).catchEgg({0, 0});
    EXPECT_EQ(level->snapshot().perchCount, 6);
    EXPECT_EQ(countLines(console.text(), "Perch added"), 4);
}

TEST_F(Variants, LevelTenAddsOnePerchAfterARestart) {
    writeSave({{"days", 3}, {"journalTextures", json::array()}, {"currentScene", "LevelTen"}, {"perchCount", 4}});
    auto level = presentAndStart("LevelTen");
    probe(level).addStrikes(6);
    console.clear();
    // The console was cleared after the strikes, so the single line counted below comes from the
    // restart, which takes the stack from 4 perches back to 1.
    advance(12.0 + 2.1);  // the ending day step, then the curtain's 2 s
    EXPECT_EQ(countLines(console.text(), "Perch added"), 1);
    EXPECT_EQ(level->snapshot().perchCount, 1);
    EXPECT_EQ(readSave()["currentScene"], "LevelTen");
}

}  // namespace
