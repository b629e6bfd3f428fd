// Set-up of a level scene: binding, saved progress, start label, perch layout and texture sets.
#include <cstdio>
#include <fstream>
#include <set>

#include "birds/Bird.h"
#include "levels/LevelTextures.h"
#include "levels/SceneSchema.h"
#include "tests/level/LevelTestSupport.h"
#include "tests/shared/CaseName.h"

using namespace nestovo;
using namespace nestovo::level;
using namespace nestovo::level::testing_support;

namespace {

// An empty subclass gives these tests a suite name of their own, which LevelTest::SetUp also uses
// in the name of the documents folder.
class SetUp : public LevelTest {};

// The documents folder is fresh, so the set-up finds no save and has to write the first one
// itself.
TEST_F(SetUp, FirstLaunchWithoutSaveStartsOnePerchAndWritesTheSave) {
    auto level = present("LevelFive");
    ASSERT_TRUE(level);
    ASSERT_TRUE(level->snapshot().ready);
    EXPECT_EQ(level->snapshot().days, 0);
    EXPECT_EQ(level->snapshot().perchCount, 1);
    EXPECT_EQ(level->snapshot().currentScene, "LevelFive");
    // Parsing an absent or empty file would throw, so this read also proves that the set-up wrote
    // the save.
    const json saved = readSave();
    EXPECT_EQ(saved["days"], 0);
    EXPECT_EQ(saved["perchCount"], 1);
    EXPECT_EQ(saved["currentScene"], "LevelFive");
    // The stack sinks by 45, half a perch spacing, for each perch after the first: 0 for one
    // perch, -45 for two, -90 for three, -135 for four.
    EXPECT_EQ(probe(level).stackNode()->position().y, 0.0);

    frame();  // set-texture actions apply on the first step
    EXPECT_EQ(textureName(probe(level).perchSprites()[0]), "cactus01-00");  // rotation 0 + offset 0
    EXPECT_EQ(probe(level).perchSprites()[0]->alpha(), 1.0);
    // All six sprites of LevelFive are bound from the start; those beyond the perch count are only
    // hidden by alpha.
    for (int i = 1; i < 6; ++i) {
        EXPECT_EQ(probe(level).perchSprites()[i]->alpha(), 0.0) << i;
        EXPECT_EQ(probe(level).birdSprites()[i]->alpha(), 0.0) << i;
    }
    EXPECT_TRUE(level->snapshot().birds.empty());
    EXPECT_FALSE(level->snapshot().loopStarted);
}

// The save has to be on disk before present, since the set-up reads it there. No frame is
// advanced, so the stack must be placed directly and not by a move that takes time.
TEST_F(SetUp, SavedPerchCountPlacesTheStackAtOnce) {
    writeSave({{"days", 5}, {"journalTextures", json::array()}, {"currentScene", "LevelFive"}, {"perchCount", 3}});
    auto level = present("LevelFive");
    ASSERT_TRUE(level && level->snapshot().ready);
    EXPECT_EQ(probe(level).stackNode()->position().y, -90.0);  // before any time passes
    EXPECT_EQ(level->snapshot().days, 5);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(probe(level).perchSprites()[i]->alpha(), i < 3 ? 1.0 : 0.0) << i;
    // Starts at 3 because the layout leaves alone a bird sprite that is within the perch count but
    // has no bird.
    for (int i = 3; i < 6; ++i) EXPECT_EQ(probe(level).birdSprites()[i]->alpha(), 0.0) << i;
    EXPECT_TRUE(level->snapshot().birds.empty());
}

// LevelNine is in the bundle, so the saved name wins over that of the level presented. The next
// test covers names that are not.
TEST_F(SetUp, SaveNamingAnotherSceneReplacesTheOwnName) {
    writeSave({{"days", 2}, {"journalTextures", json::array()}, {"currentScene", "LevelNine"}, {"perchCount", 1}});
    auto level = present("LevelFive");
    EXPECT_EQ(level->snapshot().currentScene, "LevelNine");
}

// The title starts LevelOne when the save names a scene it cannot open; the level then saves
// itself, and the save keeps what it held until that next save.
TEST_F(SetUp, SaveNamingASceneTheBundleLacksKeepsTheOwnName) {
    // The last name, joined to the scenes folder as a path, would lead to a file that exists, yet
    // it is not the name of a scene and must be treated like the other two.
    for (const char* saved : {"LevelFourteen", "LevelNowhere", "../scenes/LevelNine"}) {
        SCOPED_TRACE(saved);
        // Each round writes the save anew, since the previous round ended by saving LevelFive over
        // it.
        std::ofstream(saveFile(), std::ios::binary)
            << R"({"days":4,"journalTextures":["jay"],"currentScene":")" << saved << R"(","perchCount":2})";
        const auto before = std::filesystem::last_write_time(saveFile());
        auto level = present("LevelFive");
        ASSERT_TRUE(level && level->snapshot().ready);
        EXPECT_EQ(level->snapshot().currentScene, "LevelFive");
        EXPECT_EQ(level->snapshot().days, 4);
        EXPECT_EQ(level->snapshot().perchCount, 2);
        EXPECT_EQ(std::filesystem::last_write_time(saveFile()), before);  // not written by the set-up
        // Saving by hand stands for the next save in play: the level's own name replaces the
        // unusable one while the journal is carried over.
        probe(level).game().save();
        EXPECT_EQ(readSave()["currentScene"], "LevelFive");
        EXPECT_EQ(readSave()["journalTextures"], json({"jay"}));
    }
}

// LevelOne has four perches, so 9 becomes 4 and the stack stands at -45 * 3 = -135. The console
// must name both numbers, once.
TEST_F(SetUp, SavedPerchCountAboveTheLevelsPerchesIsLowered) {
    writeSave({{"days", 2}, {"journalTextures", json::array()}, {"currentScene", "LevelOne"}, {"perchCount", 9}});
    auto level = present("LevelOne");
    ASSERT_TRUE(level && level->snapshot().ready);
    EXPECT_EQ(level->snapshot().perchCount, 4);
    EXPECT_EQ(probe(level).stackNode()->position().y, -135.0);
    EXPECT_EQ(countLines(console.text(), "LevelOne: saved perch count 9 lowered to 4"), 1);
}

// A touch while the start label fades in starts play: a touch that seems ignored reads as a
// broken game.
TEST_F(SetUp, StartLabelFadesInAndATouchMeanwhileStartsPlay) {
    // The generated label is empty, so the "6" comes from the set-up: it is LevelFive's highest
    // perch count.
    auto level = present("LevelFive");
    EXPECT_EQ(probe(level).percMaxCaption()->text(), "6");
    // Both bounds are strict: after one second the label must be partly faded in, or the tap below
    // would not fall within the fade.
    advance(1.0);
    EXPECT_GT(probe(level).percMaxCaption()->alpha(), 0.0);
    EXPECT_LT(probe(level).percMaxCaption()->alpha(), 1.0);
    tap(fixture::kCurtainTouch);
    EXPECT_TRUE(level->snapshot().loopStarted);
    EXPECT_EQ(level->snapshot().days, 1);  // day 0 runs at once
    EXPECT_EQ(sounds("sunrise.m4a"), 0);   // the cue starts on the next frame
    frame();
    EXPECT_EQ(sounds("sunrise.m4a"), 1);

    tap(fixture::kCurtainTouch);  // a second touch starts nothing
    frame();
    EXPECT_EQ(level->snapshot().days, 1);
    EXPECT_EQ(sounds("sunrise.m4a"), 1);
}

// LevelFive's definition assigns textures to twelve positions but has six perches, and everything
// kept per perch must follow the smaller number. Clouds and strike markers have fixed counts of
// their own, the same for each level's scene file.
TEST_F(SetUp, OnlyThePerchPositionsOfTheLevelAreBound) {
    auto level = present("LevelFive");
    EXPECT_EQ(probe(level).definition().perchTextureAssignments.size(), 12u);
    EXPECT_EQ(probe(level).game().stack.textures.size(), 6u);
    EXPECT_EQ(probe(level).perchSprites().size(), 6u);
    EXPECT_EQ(probe(level).birdSprites().size(), 6u);
    EXPECT_EQ(probe(level).eggSprites().size(), 6u);
    EXPECT_EQ(probe(level).decoySprites().size(), 6u);
    EXPECT_EQ(probe(level).cloudSprites().size(), 5u);
    EXPECT_EQ(probe(level).strikeSprites().size(), 6u);
}

// Sums from 0 to 71 stay as they are, so 0 and 71 are both frames although they lie one period
// apart. Wrapping starts at 72, which gives 1; 125 gives 125 - 71 = 54, and -1 gives -1 + 71 = 70.
TEST(FrameNumber, WrapsWithPeriodSeventyOne) {
    const struct {
        int sum, frame;
    } cases[] = {{0, 0}, {36, 36}, {71, 71}, {72, 1}, {125, 54}, {60 + 36, 25}, {-1, 70}, {71 + 54, 54}};
    for (const auto& c : cases) EXPECT_EQ(levels::schema::rotationFrame(c.sum), c.frame) << c.sum;
}

TEST_F(SetUp, PerchAndBirdShowTheSameFrameAtEveryRotation) {
    writeSave({{"days", 3}, {"journalTextures", json::array()}, {"currentScene", "LevelFive"}, {"perchCount", 2}});
    auto level = present("LevelFive");
    // The save holds no birds, so they are put straight into the game; the layout reads them from
    // there.
    probe(level).game().stack.birds = {birds::Bird("cowbird"), birds::Bird("jay")};
    // Perch 0 has offset 0 and perch 1 offset 36. At rotation 60 perch 1 gets 96 - 71 = 25; at 35
    // it gets exactly 71, which does not wrap; at 36 it gets 72, which wraps to 1.
    const struct { int rotation, perch0, perch1; } cases[] = {{60, 60, 25}, {0, 0, 36}, {35, 35, 71}, {36, 36, 1}};
    for (const auto& c : cases) {
        probe(level).game().stack.rotation = c.rotation;
        // The layout only queues the texture changes, so a frame has to pass before the sprites
        // show them.
        probe(level).layOutPerches();
        frame();
        // Frame numbers in texture names have two digits, so 1 must become "cactus01-01".
        char p0[32], p1[32];
        std::snprintf(p0, sizeof p0, "cactus01-%02d", c.perch0);
        std::snprintf(p1, sizeof p1, "cactus01-%02d", c.perch1);
        EXPECT_EQ(textureName(probe(level).perchSprites()[0]), p0) << c.rotation;
        EXPECT_EQ(textureName(probe(level).perchSprites()[1]), p1) << c.rotation;
        // The expected name is taken from the bird's own list at the perch's frame, which ties the
        // bird to the perch whatever image that frame holds.
        EXPECT_EQ(textureName(probe(level).birdSprites()[0]),
                  birds::Bird("cowbird").rotationTextures()[c.perch0].name());
        // Frames 25 and 36 lie inside the jay's hidden run, 71 and 1 outside it, so both kinds of
        // image are compared.
        EXPECT_EQ(textureName(probe(level).birdSprites()[1]), birds::Bird("jay").rotationTextures()[c.perch1].name());
    }
}

TEST_F(SetUp, BirdsInTheirHiddenRunShowTheEmptyImage) {
    // A jay hides on frames 11 … 46, a cardinal on 12 … 45.
    writeSave({{"days", 3}, {"journalTextures", json::array()}, {"currentScene", "LevelFive"}, {"perchCount", 1}});
    auto level = present("LevelFive");
    // Each run is tested at both ends, with the last visible frame beside the first hidden one and
    // the reverse, so a run that is off by one at either end fails.
    const struct {
        const char* type;
        int frame;
        const char* image;
    } cases[] = {{"jay", 10, "jay01-10"},
                 {"jay", 11, "empty"},
                 {"jay", 46, "empty"},
                 {"jay", 47, "jay01-47"},
                 {"cardinal", 11, "cardinal01-11"},
                 {"cardinal", 12, "empty"},
                 {"cardinal", 45, "empty"},
                 {"cardinal", 46, "cardinal01-46"}};
    for (const auto& c : cases) {
        probe(level).game().stack.birds = {birds::Bird(c.type)};
        probe(level).game().stack.rotation = c.frame;  // perch 0 has offset 0
        probe(level).layOutPerches();
        frame();
        EXPECT_EQ(textureName(probe(level).birdSprites()[0]), c.image) << c.type << " " << c.frame;
        // A hidden bird keeps alpha 1: it disappears through the empty image, so alpha alone does
        // not tell whether it can be seen.
        EXPECT_EQ(probe(level).birdSprites()[0]->alpha(), 1.0);
    }
}

// Two perches with one bird: the layout must go by the perch count for perches and by the number
// of birds for birds, without reading past the shorter list.
TEST_F(SetUp, LayoutWithMorePerchesThanBirds) {
    writeSave({{"days", 3}, {"journalTextures", json::array()}, {"currentScene", "LevelFive"}, {"perchCount", 2}});
    auto level = present("LevelFive");
    probe(level).game().stack.birds = {birds::Bird("jay")};
    probe(level).layOutPerches();
    // Unlike at set-up, a later layout may take time to reach its end state, so time passes before
    // positions and alphas are read.
    advance(4.0);
    EXPECT_EQ(probe(level).stackNode()->position().y, -45.0);
    EXPECT_EQ(probe(level).perchSprites()[0]->alpha(), 1.0);
    EXPECT_EQ(probe(level).perchSprites()[1]->alpha(), 1.0);
    EXPECT_EQ(probe(level).birdSprites()[0]->alpha(), 1.0);
    EXPECT_EQ(probe(level).birdSprites()[1]->alpha(), 0.0);  // within the perch count, beyond the birds: unchanged
    for (int i = 2; i < 6; ++i) EXPECT_EQ(probe(level).perchSprites()[i]->alpha(), 0.0);
}

TEST_F(SetUp, EveryLevelMakesItsTextureSet) {
    const struct {
        const char* level;
        int decoys, families;
    } cases[] = {{"LevelOne", 2, 2},     {"LevelTwo", 4, 3}, {"LevelThree", 2, 3},  {"LevelFour", 2, 3},
                 {"LevelFive", 2, 1},    {"LevelSix", 2, 1}, {"LevelSeven", 1, 3},  {"LevelEight", 4, 2},
                 {"LevelNine", 2, 2},    {"LevelTen", 2, 4}, {"LevelEleven", 4, 4}, {"LevelTwelve", 2, 1},
                 {"LevelThirteen", 2, 1}};
    for (const auto& c : cases) {
        auto level = present(c.level);
        ASSERT_TRUE(level && level->snapshot().ready) << c.level;
        EXPECT_EQ(probe(level).cloudTextures().size(), 3u) << c.level;
        EXPECT_EQ(probe(level).decoyTextures().size(), static_cast<std::size_t>(c.decoys)) << c.level;
        ASSERT_EQ(probe(level).perchTextures().size(), static_cast<std::size_t>(c.families)) << c.level;
        // A family needs 72 frames, 00 to 71, because rotationFrame can return both 0 and 71.
        for (const auto& frames : probe(level).perchTextures()) {
            ASSERT_EQ(frames.size(), 72u) << c.level;
            EXPECT_EQ(frames.front().name().substr(frames.front().name().size() - 3), "-00");
            EXPECT_EQ(frames.back().name().substr(frames.back().name().size() - 3), "-71");
        }
        const auto& def = probe(level).definition();
        ASSERT_EQ(probe(level).game().stack.textures.size(), static_cast<std::size_t>(def.perchMaximum));
        // An assignment is an index into the level's families, and frame 0 of the chosen family is
        // its name plus "-00". LevelFive has one family, so its six bound positions must all carry
        // index 0 and start with "cactus01-00".
        for (int i = 0; i < def.perchMaximum; ++i)
            EXPECT_EQ(probe(level).game().stack.textures[i][0].name(),
                      def.perchFamilies[def.perchTextureAssignments[i]] + "-00");
    }
}

/// A scene file without one node: the set-up stops with one line naming the level and the node.
struct MissingNodeCase {
    const char* level;
    const char* omit;     // left out of the scene file
    const char* asGroup;  // or made a plain node
    const char* line;
};

// Takes the view, services and documents folder from LevelTest and adds the parameter, so each
// case runs with a fresh runtime.
class MissingNode : public LevelTest, public ::testing::WithParamInterface<MissingNodeCase> {};

// The changed document is turned into a scene directly from memory, so the shared bundle on disk
// stays whole for other tests.
TEST_P(MissingNode, StopsTheSetUpWithOneLine) {
    const auto& c = GetParam();
    // The result is dereferenced below, so a case must name a level of the catalogue.
    const auto* def = levels::findLevel(c.level);
    std::set<std::string> omit, asGroup;
    // An empty string means that this kind of change is not wanted; each case below uses one of
    // the two.
    if (*c.omit) omit.insert(c.omit);
    if (*c.asGroup) asGroup.insert(c.asGroup);
    const auto document = fixture::levelSceneDocument(*def, omit, asGroup);
    auto loaded = scene::files::sceneFromJson(document, c.level, engine());
    ASSERT_TRUE(loaded);
    auto level = std::dynamic_pointer_cast<LevelScene>(loaded);
    ASSERT_TRUE(level);
    view().presentScene(loaded);

    EXPECT_FALSE(level->snapshot().ready);
    // Whole lines are compared, so extra words in the message fail as surely as a second report
    // would.
    EXPECT_EQ(countLines(console.text(), c.line), 1) << console.text();
    // With no save present a complete set-up writes one, as the first test shows, so its absence
    // tells that the set-up stopped early.
    EXPECT_FALSE(std::filesystem::exists(saveFile()));  // nothing past the missing node ran

    // The curtain tells the player, instead of standing blank for ever.
    EXPECT_TRUE(level->snapshot().showsMessage);
    // One case leaves out the curtain itself, so it is checked only where it exists.
    if (const auto curtain = level->childNodeWithName(std::string(levels::schema::kCurtain))) {
        EXPECT_EQ(curtain->alpha(), 1.0);
    }
    // The generated files contain neither of these names; the level adds both labels itself, and
    // has to do so even when its curtain is missing.
    const auto message = std::dynamic_pointer_cast<scene::LabelNode>(level->childNodeWithName("Message"));
    const auto prompt = std::dynamic_pointer_cast<scene::LabelNode>(level->childNodeWithName("MessagePrompt"));
    ASSERT_TRUE(message && prompt);
    EXPECT_EQ(message->text(), "This level could not be opened.");
    EXPECT_EQ(prompt->text(), "Touch to return to the title.");

    // Time passes without harm; a touch anywhere goes back to the title.
    advance(3.0);
    // The touch is at the centre of the scene instead of at kCurtainTouch, and its beginning alone
    // starts the way back. The view already names the title as its scene while the transition
    // runs.
    began({0, 0});
    EXPECT_TRUE(view().inTransition());
    EXPECT_EQ(view().scene()->className(), "GameScene");
    // The rest of the same touch arrives during the transition and must have no effect on the
    // level.
    moved({40, 0});
    ended({40, 0});
    // The test still holds the level, so it can see that even now no loop has started and no day
    // has passed.
    advance(13.0);
    EXPECT_FALSE(level->snapshot().loopStarted);
    EXPECT_EQ(level->snapshot().days, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, MissingNode,
    ::testing::Values(
        MissingNodeCase{"LevelFive", "Stack/Bird-3", "", "LevelFive: scene file lacks node Stack/Bird-3"},
        MissingNodeCase{"LevelFive", "Curtain", "", "LevelFive: scene file lacks node Curtain"},
        MissingNodeCase{"LevelFive", "Curtain/PerchMaximum", "",
                        "LevelFive: scene file lacks node Curtain/PerchMaximum"},
        MissingNodeCase{"LevelFive", "", "Curtain/PerchMaximum",
                        "LevelFive: scene file lacks node Curtain/PerchMaximum as a label"},
        MissingNodeCase{"LevelTwo", "Environment", "", "LevelTwo: scene file lacks node Environment"},
        MissingNodeCase{"LevelTwo", "Environment/Stack", "", "LevelTwo: scene file lacks node Environment/Stack"},
        MissingNodeCase{"LevelTwo", "Preview", "", "LevelTwo: scene file lacks node Preview"},
        MissingNodeCase{"LevelTwo", "", "Preview/Caption",
                        "LevelTwo: scene file lacks node Preview/Caption as a label"},
        MissingNodeCase{"LevelSix", "Strikes", "", "LevelSix: scene file lacks node Strikes"},
        MissingNodeCase{"LevelSix", "Strikes/Strike-4", "", "LevelSix: scene file lacks node Strikes/Strike-4"},
        MissingNodeCase{"LevelSix", "GameOver", "", "LevelSix: scene file lacks node GameOver"},
        MissingNodeCase{"LevelSix", "GameOver/Journal", "", "LevelSix: scene file lacks node GameOver/Journal"},
        MissingNodeCase{"LevelNine", "Stack/Cloud-2", "", "LevelNine: scene file lacks node Stack/Cloud-2"},
        MissingNodeCase{"LevelNine", "Stack/Perch-5", "", "LevelNine: scene file lacks node Stack/Perch-5"},
        MissingNodeCase{"LevelNine", "", "Stack/Perch-0", "LevelNine: scene file lacks node Stack/Perch-0 as a sprite"},
        MissingNodeCase{"LevelNine", "Bird-2/Egg", "", "LevelNine: scene file lacks node Bird-2/Egg"},
        MissingNodeCase{"LevelNine", "Bird-0/Decoy", "", "LevelNine: scene file lacks node Bird-0/Decoy"},
        MissingNodeCase{"LevelOne", "Strike-0/Hint", "", "LevelOne: scene file lacks node Strike-0/Hint"},
        MissingNodeCase{"LevelOne", "", "Strike-0/Hint", "LevelOne: scene file lacks node Strike-0/Hint as a label"}),
    [](const ::testing::TestParamInfo<MissingNodeCase>& info) {
        const MissingNodeCase& c = info.param;
        return std::string(c.level) +
               (*c.omit ? "_lacks_" + nestovo::caseName(c.omit) : "_plain_" + nestovo::caseName(c.asGroup));
    });

TEST_F(SetUp, OtherLevelsDoNotLookForAHint) {
    // LevelTen's generated file has no "Hint" at all and sets up fine.
    auto level = present("LevelTen");
    // The generator adds the hint only where the definition's tutorial flag is set, so a search
    // for it here would end the set-up.
    EXPECT_TRUE(level->snapshot().ready);
}

}  // namespace

// A bundle whose LevelEight and LevelOne scene files are cut short.
class DamagedLevelFiles : public LevelTest {
protected:
    std::filesystem::path bundleRoot() const override {
        // The static is filled on the first call and shared by the tests of this class. It is a
        // folder of its own, so the damage does not reach the bundle that other tests in the
        // process load from.
        static const std::filesystem::path root = [] {
            auto dir =
                std::filesystem::temp_directory_path() / ("nestovo-damaged-levels-" + std::to_string(::getpid()));
            fixture::writeLevelBundle(dir);
            // The whole bundle is written first, then these two files are replaced by text that
            // ends inside a string, which no JSON parser accepts. The files exist but do not load,
            // unlike names that are absent from the bundle.
            for (const char* level : {"LevelOne", "LevelEight"})
                std::ofstream(dir / "scenes" / (std::string(level) + ".json"), std::ios::trunc)
                    << R"({"format": "nestovo-sc)";
            return dir;
        }();
        return root;
    }
};

// The title found LevelEight's file damaged and started the first level it could: that level is
// the one played, and the save says so from the next save on instead of sending every launch
// the long way round.
TEST_F(DamagedLevelFiles, ALevelStartedInPlaceOfADamagedOneSavesItself) {
    // The saved name belongs to a real level, as in the LevelNine test above, but its file cannot
    // be loaded, so here the presented level keeps its own name.
    writeSave({{"days", 4}, {"journalTextures", {"jay"}}, {"currentScene", "LevelEight"}, {"perchCount", 2}});
    ASSERT_EQ(engine().loadScene("LevelEight"), nullptr);  // as the title tried it
    auto level = present("LevelFive");
    ASSERT_TRUE(level && level->snapshot().ready);
    EXPECT_EQ(level->snapshot().currentScene, "LevelFive");
    EXPECT_EQ(level->snapshot().days, 4);
    // The set-up changes the name in memory; this save carries it to disk.
    probe(level).game().save();
    EXPECT_EQ(readSave()["currentScene"], "LevelFive");
}

// Not even the first level opens: its class on an empty scene says so and offers the way back,
// as a level whose file lacks its nodes does.
TEST_F(DamagedLevelFiles, TheFirstLevelsDamagedFileShowsTheMessage) {
    ASSERT_EQ(engine().loadScene("LevelOne"), nullptr);
    // Making the class by name needs no scene file, so the level starts without any of the nodes
    // it binds. Presenting it runs the set-up, which stops at the missing nodes and shows the
    // message.
    auto stand = engine().sceneClasses().make("LevelOne");
    auto level = std::dynamic_pointer_cast<LevelScene>(stand);
    ASSERT_TRUE(level);
    view().presentScene(stand);
    EXPECT_TRUE(level->snapshot().showsMessage);
    const auto message = std::dynamic_pointer_cast<scene::LabelNode>(level->childNodeWithName("Message"));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(), "This level could not be opened.");
}
