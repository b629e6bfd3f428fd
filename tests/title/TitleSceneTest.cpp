#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "levels/TitleFrames.h"
#include "platform/core/Console.h"
#include "platform/scene/ResourceBundle.h"
#include "platform/scene/SpriteNode.h"
#include "platform/scene/View.h"
#include "platform/services/MoFileLocalizer.h"
#include "scenes/title/GameScene.h"
#include "scenes/title/Registration.h"
#include "tests/shared/SceneHarness.h"

using namespace nestovo;
using nestovo::testkit::advance;
using nlohmann::json;

namespace {

/// Stands in for a level: a plain scene that knows its class name and counts its set-ups.
class StandInLevel : public scene::Scene {
public:
    explicit StandInLevel(std::string className) { setClassName(std::move(className)); }
    void didMoveToView(scene::View&) override { ++setUps; }
    int setUps = 0;
};

// The title, and two stand-in levels, as scene classes of `runtime`.
void registerSceneClasses(testkit::ServicesForTest& runtime) {
    title::registerTitleScene(runtime.engine.sceneClasses(), runtime.services);
    for (const char* level : {"LevelOne", "LevelSeven"})
        runtime.engine.sceneClasses().add(level,
                                          [name = std::string(level)] { return std::make_shared<StandInLevel>(name); });
}

std::string textureOf(const scene::NodePtr& node) {
    const auto sprite = std::dynamic_pointer_cast<scene::SpriteNode>(node);
    return sprite ? sprite->texture().name() : std::string("<not a sprite>");
}

int countLines(const std::string& text, const std::string& line) {
    std::istringstream in(text);
    int n = 0;
    for (std::string each; std::getline(in, each);)
        if (each == line) ++n;
    return n;
}

// The fixture's layout: Start is a 400 × 400 sprite at (0, 100), Egg an 80 × 100 sprite at
// (0, -40) inside it, Reset a 240 × 80 sprite at (0, -450), transparent at first.
constexpr Point kStartPoint{150, 250};  // on Start, away from the egg
constexpr Point kEggPoint{0, 60};
constexpr Point kResetPoint{0, -450};

class TitleSceneTest : public ::testing::Test {
protected:
    void SetUp() override { registerSceneClasses(services); }

    /// Loads the title scene from its file and presents it, as the root controller does.
    std::shared_ptr<title::GameScene> presentTitle(const char* file = "GameScene") {
        auto loaded = services.engine.loadScene(file);
        auto titleScene = std::dynamic_pointer_cast<title::GameScene>(loaded);
        if (titleScene) view.presentScene(titleScene);
        return titleScene;
    }

    void touch(Point at) {
        view.dispatchTouch(scene::TouchPhase::Began, 1, at);
        view.dispatchTouch(scene::TouchPhase::Ended, 1, at);
    }

    std::filesystem::path saveFile() const { return services.documents() / "nestovo20.json"; }
    void writeSave(const json& document) const { std::ofstream(saveFile()) << document.dump(); }
    json readSave() const { return json::parse(std::ifstream(saveFile())); }

    std::string sceneClass() const { return view.scene() ? view.scene()->className() : std::string("<none>"); }

    testkit::ServicesForTest services{NESTOVO_TEST_DATA_DIR "/bundle",
                                      ::testing::UnitTest::GetInstance()->current_test_info()->name()};
    scene::View view{services.engine};
};

const json kSaveInLevelSeven = {{"days", 4},
                                {"journalTextures", {"purple-finch", "pine-warbler"}},
                                {"achievementIDs", {"0003", "0007"}},
                                {"currentScene", "LevelSeven"},
                                {"perchCount", 3}};
// A level the fixture bundle has no scene file for.
const json kSaveInLevelWithoutFile = {{"days", 2}, {"journalTextures", json::array()}, {"currentScene", "LevelNine"}};
// A level whose scene file is cut short (LevelEight.json).
const json kSaveInDamagedLevel = {{"days", 2}, {"journalTextures", json::array()}, {"currentScene", "LevelEight"}};

TEST_F(TitleSceneTest, FieldsStartAsPlaceholdersAndLevelOne) {
    const title::GameScene fresh(services.services);
    EXPECT_EQ(fresh.className(), "GameScene");
    EXPECT_EQ(fresh.nextSceneName(), "LevelOne");
    EXPECT_FALSE(fresh.resetSelected());
    for (const auto* node : {&fresh.startButton(), &fresh.egg(), &fresh.resetButton()}) {
        ASSERT_NE(*node, nullptr);
        EXPECT_EQ((*node)->className(), "SKNode");
        EXPECT_EQ((*node)->parent(), nullptr);
    }
    EXPECT_TRUE(fresh.launchTextures().empty());
    EXPECT_TRUE(fresh.startTextures().empty());
    EXPECT_EQ(fresh.game().stack.days, 0);
}

TEST_F(TitleSceneTest, FirstStartBindsTheNodesPlaysTheLaunchAndWritesNoSave) {
    ConsoleCapture console;
    auto titleScene = presentTitle();
    ASSERT_NE(titleScene, nullptr);
    EXPECT_EQ(titleScene->nextSceneName(), "LevelOne");
    EXPECT_EQ(titleScene->startButton(), titleScene->childNodeWithName("Start"));
    EXPECT_EQ(titleScene->egg(), titleScene->startButton()->childNodeWithName("Egg"));
    EXPECT_EQ(titleScene->resetButton(), titleScene->childNodeWithName("Reset"));

    std::vector<std::string> frames;
    for (const auto& texture : titleScene->launchTextures()) frames.push_back(texture.name());
    const std::vector<std::string> expected = {
        "empty",        "dottedLine-0", "dottedLine-1", "dottedLine-2", "dottedLine-3",  "dottedLine-4", "dottedLine-5",
        "dottedLine-6", "dottedLine-7", "dottedLine-8", "dottedLine-9", "dottedLine-10", "dottedLine-11"};
    EXPECT_EQ(frames, expected);
    std::vector<std::string> reversed;
    for (const auto& texture : titleScene->startTextures()) reversed.push_back(texture.name());
    EXPECT_EQ(reversed, std::vector<std::string>(expected.rbegin(), expected.rend()));

    advance(view, 1.0 / 60);
    EXPECT_EQ(services.audio.count("baboon-1.m4a"), 1);
    advance(view, 0.95);  // about 1 s in: the drawing is half done, the egg half in
    EXPECT_EQ(textureOf(titleScene->startButton()), "dottedLine-6");
    EXPECT_GT(titleScene->egg()->alpha(), 0.4);
    EXPECT_LT(titleScene->egg()->alpha(), 0.6);
    advance(view, 1.1);  // 2.1 s
    EXPECT_EQ(textureOf(titleScene->startButton()), "dottedLine-11");
    EXPECT_EQ(titleScene->egg()->alpha(), 1.0);
    EXPECT_EQ(titleScene->resetButton()->alpha(), 0.0);

    advance(view, 9.4);  // 11.5 s: the reset button has not started
    EXPECT_EQ(titleScene->resetButton()->alpha(), 0.0);
    advance(view, 1.3);  // 12.8 s: it faded in over one second from 11.625 s
    EXPECT_EQ(titleScene->resetButton()->alpha(), 1.0);

    EXPECT_FALSE(std::filesystem::exists(saveFile()));
    EXPECT_EQ(console.text(), "");
    EXPECT_EQ(services.audio.total(), 1);
}

TEST_F(TitleSceneTest, StartOrEggPresentsTheSavedLevelAfterTheStartAnimation) {
    for (const Point at : {kStartPoint, kEggPoint}) {
        SCOPED_TRACE(at.y == kEggPoint.y ? "egg" : "start button");
        services.audio.counts.clear();
        writeSave(kSaveInLevelSeven);
        auto titleScene = presentTitle();
        ASSERT_NE(titleScene, nullptr);
        EXPECT_EQ(titleScene->nextSceneName(), "LevelSeven");

        advance(view, 2.5);
        touch(at);
        EXPECT_EQ(titleScene->resetButton()->alpha(), 0.0);
        advance(view, 0.2);
        EXPECT_EQ(services.audio.count("bongos.m4a"), 1);
        EXPECT_EQ(textureOf(titleScene->startButton()), "empty") << "the drawing runs backwards in 0.1625 s";

        advance(view, 1.9);  // 2.1 s after the touch: still the title
        EXPECT_EQ(sceneClass(), "GameScene");
        EXPECT_FALSE(view.inTransition());
        EXPECT_EQ(titleScene->egg()->alpha(), 0.0);
        advance(view, 0.1);  // 2.2 s: the fade to the level has begun
        EXPECT_TRUE(view.inTransition());

        advance(view, 2.1);  // the two-second transition is over
        EXPECT_FALSE(view.inTransition());
        ASSERT_EQ(sceneClass(), "LevelSeven");
        auto* level = dynamic_cast<StandInLevel*>(view.scene());
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->setUps, 1);
        EXPECT_EQ(level->scaleMode(), scene::ScaleMode::AspectFill);
        EXPECT_EQ(level->size(), (Size{800, 1200})) << "the level keeps its own file's size";
        EXPECT_EQ(services.audio.count("bongos.m4a"), 1);
        EXPECT_EQ(readSave(), kSaveInLevelSeven) << "starting play writes nothing";
    }
}

TEST_F(TitleSceneTest, StartBeforeTheDrawingEndsCancelsTheResetButtonForGood) {
    auto titleScene = presentTitle();
    ASSERT_NE(titleScene, nullptr);
    // No level can be opened from here on, so the title stays and its own timeline shows.
    services.engine.setBundle(scene::ResourceBundle());
    advance(view, 1.0);
    titleScene->resetButton()->setAlpha(0.5);  // so that "at once" shows
    touch(kStartPoint);
    EXPECT_EQ(titleScene->resetButton()->alpha(), 0.0);

    advance(view, 0.3);
    EXPECT_EQ(textureOf(titleScene->startButton()), "empty");
    EXPECT_EQ(titleScene->startButton()->actionCount(), 0u) << "the launch animation is gone";
    advance(view, 12.0);  // far past 11.625 s
    EXPECT_EQ(titleScene->resetButton()->alpha(), 0.0);
    EXPECT_EQ(titleScene->actionCount(), 0u) << "no fade-in is pending";
    EXPECT_EQ(sceneClass(), "GameScene");
}

TEST_F(TitleSceneTest, StartAfterTheDrawingEndsLeavesThePendingResetFadeIn) {
    auto titleScene = presentTitle();
    ASSERT_NE(titleScene, nullptr);
    // No level can be opened from here on, so the title stays and its own timeline shows.
    services.engine.setBundle(scene::ResourceBundle());
    advance(view, 2.0);
    touch(kStartPoint);
    EXPECT_EQ(titleScene->resetButton()->alpha(), 0.0);

    advance(view, 9.5);  // 11.5 s
    EXPECT_EQ(titleScene->resetButton()->alpha(), 0.0);
    advance(view, 1.3);  // 12.8 s
    EXPECT_EQ(titleScene->resetButton()->alpha(), 1.0);
    EXPECT_EQ(sceneClass(), "GameScene");
}

TEST_F(TitleSceneTest, EveryTouchOfStartPlaysAgain) {
    auto titleScene = presentTitle();
    ASSERT_NE(titleScene, nullptr);
    advance(view, 2.0);
    touch(kStartPoint);
    advance(view, 0.5);
    touch(kEggPoint);  // the egg is transparent now: the touch finds the start button behind it
    advance(view, 1.0 / 60);
    EXPECT_EQ(services.audio.count("bongos.m4a"), 2);
}

TEST_F(TitleSceneTest, ResetHappensOnceWithTwoWritesAndKeepsTheAchievements) {
    writeSave(kSaveInLevelSeven);
    auto titleScene = presentTitle();
    ASSERT_NE(titleScene, nullptr);
    advance(view, 11.8);  // the reset button is fading in
    ASSERT_GT(titleScene->resetButton()->alpha(), 0.0);

    ConsoleCapture console;
    touch(kResetPoint);  // asks first
    touch(kResetPoint);
    EXPECT_TRUE(titleScene->resetSelected());
    EXPECT_EQ(titleScene->resetButton()->alpha(), 0.0);
    EXPECT_EQ(titleScene->nextSceneName(), "LevelOne");
    EXPECT_EQ(countLines(console.text(), "Saving game state: 0"), 2);

    const json expected = {{"days", 0},
                           {"journalTextures", json::array()},
                           {"achievementIDs", {"0003", "0007"}},
                           {"currentScene", "LevelOne"},
                           {"perchCount", 0}};
    EXPECT_EQ(readSave(), expected);

    // The running fade brings the button back, but a second touch does nothing.
    advance(view, 1.0);
    ASSERT_EQ(titleScene->resetButton()->alpha(), 1.0);
    console.clear();
    std::filesystem::remove(saveFile());
    touch(kResetPoint);
    EXPECT_EQ(console.text(), "");
    EXPECT_FALSE(std::filesystem::exists(saveFile()));
    EXPECT_EQ(sceneClass(), "GameScene");
    EXPECT_EQ(services.audio.count("bongos.m4a"), 0);
}

TEST_F(TitleSceneTest, ResetThenStartPresentsLevelOne) {
    writeSave(kSaveInLevelSeven);
    auto titleScene = presentTitle();
    ASSERT_NE(titleScene, nullptr);
    EXPECT_EQ(titleScene->nextSceneName(), "LevelSeven");
    advance(view, 12.8);
    touch(kResetPoint);
    touch(kResetPoint);
    touch(kStartPoint);
    advance(view, 4.5);
    EXPECT_EQ(sceneClass(), "LevelOne");
}

// Everything the player earned is one touch away from the start button: the first touch of the
// reset only asks, says how to confirm, and is taken back by time or by any other touch.
TEST_F(TitleSceneTest, ResetAsksOnceMoreAndAnythingElseTakesTheQuestionBack) {
    const auto untouched = [] {
        return json{{"days", 4}, {"journalTextures", {"jay"}}, {"currentScene", "LevelSeven"}, {"perchCount", 2}};
    };
    const struct {
        const char* what;
        std::function<void(title::GameScene&)> between;  // what happens between the two touches
        bool erased;
    } cases[] = {
        {"a second touch at once", [](title::GameScene&) {}, true},
        {"a second touch within the time",
         [this](title::GameScene&) { advance(view, title::GameScene::kConfirmSeconds - 0.5); }, true},
        {"the time runs out", [this](title::GameScene&) { advance(view, title::GameScene::kConfirmSeconds + 0.1); },
         false},
        {"a touch elsewhere",
         [this](title::GameScene&) {
             touch({300, 600});
         },
         false},
        {"cancelled (Esc)", [](title::GameScene& scene) { EXPECT_TRUE(scene.cancelReset()); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeSave(untouched());
        auto titleScene = presentTitle();
        ASSERT_NE(titleScene, nullptr);
        advance(view, 12.8);
        EXPECT_EQ(titleScene->resetCaption().text(), "Erase progress");
        ASSERT_EQ(titleScene->resetCaption().plate()->parent(), titleScene->resetButton().get());

        touch(kResetPoint);
        EXPECT_FALSE(titleScene->resetSelected());
        EXPECT_TRUE(titleScene->confirmingReset());
        EXPECT_EQ(titleScene->resetCaption().text(), "Tap again to erase all progress");
        EXPECT_EQ(readSave(), untouched()) << "nothing is erased by the first touch";

        c.between(*titleScene);
        touch(kResetPoint);
        EXPECT_EQ(titleScene->resetSelected(), c.erased);
        EXPECT_EQ(readSave()["days"], c.erased ? 0 : 4);
        if (!c.erased) {
            EXPECT_TRUE(titleScene->confirmingReset()) << "the touch after a cancel asks again";
        }
        view.presentScene(nullptr);
    }
}

// A save naming a level the bundle cannot open (hand-edited, or from a later version) would
// leave the player on an empty start button: LevelOne starts instead, and the save stays as it
// is (the level writes the next one).
TEST_F(TitleSceneTest, ASavedLevelThatCannotBeOpenedStartsLevelOne) {
    const struct {
        const char* what;
        json save;
        const char* setUpLine;    // written at set-up ("" for none)
        const char* presentLine;  // written when Start is touched ("" for none)
    } cases[] = {
        {"no scene file", kSaveInLevelWithoutFile, "Saved level \"LevelNine\" has no scene file; starting LevelOne",
         ""},
        {"a damaged scene file", kSaveInDamagedLevel, "", "Starting LevelOne instead of \"LevelEight\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        services.audio.counts.clear();
        writeSave(c.save);
        std::ifstream saved(saveFile(), std::ios::binary);
        const std::string before((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
        ConsoleCapture console;
        auto titleScene = presentTitle();
        ASSERT_NE(titleScene, nullptr);
        EXPECT_EQ(countLines(console.text(), c.setUpLine), *c.setUpLine ? 1 : 0) << console.text();
        advance(view, 2.5);

        touch(kStartPoint);
        advance(view, 0.3);
        EXPECT_EQ(services.audio.count("bongos.m4a"), 1);
        advance(view, 2.0);
        EXPECT_TRUE(view.inTransition());
        EXPECT_EQ(sceneClass(), "LevelOne");
        EXPECT_EQ(titleScene->nextSceneName(), "LevelOne");
        if (*c.presentLine) {
            EXPECT_EQ(countLines(console.text(), c.presentLine), 1) << console.text();
        }
        std::ifstream after(saveFile(), std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), before);
        advance(view, 2.5);
    }
}

TEST_F(TitleSceneTest, SavedSceneNamesThatAreNotLevelsNeverLeaveTheBundle) {
    const std::string huge(3 * 1024 * 1024, 'x');
    const std::string hostile[] = {
        "../scenes/LevelSeven", "/etc/passwd", "LevelSeven/../../GameScene", "Level\nOne", "", "GameScene", huge};
    for (const auto& name : hostile) {
        SCOPED_TRACE(name.substr(0, 40));
        writeSave({{"days", 5}, {"journalTextures", json::array()}, {"currentScene", name}});
        ConsoleCapture console;
        auto titleScene = presentTitle();
        ASSERT_NE(titleScene, nullptr);
        EXPECT_EQ(titleScene->nextSceneName(), "LevelOne");
        // One short line, on one line however the name is made.
        EXPECT_EQ(countLines(console.text(), "Data found in file."), 1);
        EXPECT_NE(console.text().find("Saved scene is not a level: "), std::string::npos);
        EXPECT_NE(console.text().find("; starting LevelOne\n"), std::string::npos);
        EXPECT_EQ(std::count(console.text().begin(), console.text().end(), '\n'), 2);
        EXPECT_LT(console.text().size(), 400u);

        advance(view, 2.0);
        touch(kStartPoint);
        advance(view, 5.0);
        EXPECT_EQ(sceneClass(), "LevelOne");
    }
}

TEST_F(TitleSceneTest, TitleCuesPlayEvenWhenOtherAudioAsksForSilence) {
    services.services.audioSettings().silenceHint = true;
    auto titleScene = presentTitle();
    ASSERT_NE(titleScene, nullptr);
    EXPECT_FALSE(titleScene->game().allowsAudio);
    advance(view, 2.0);
    touch(kStartPoint);
    advance(view, 1.0 / 60);
    EXPECT_EQ(services.audio.count("baboon-1.m4a"), 1);
    EXPECT_EQ(services.audio.count("bongos.m4a"), 1);
}

TEST_F(TitleSceneTest, AMissingNodeIsNamedOnceAndStaysInert) {
    // Without "Start" the launch animation never runs, so the reset button never comes either.
    const struct {
        const char* file;
        const char* line;
        bool resetReachable;
        bool startPresents;
    } cases[] = {
        {"TitleWithoutStart", "Title scene has no node \"Start\"; the start button stays inert", false, false},
        {"TitleWithoutEgg", "Title scene has no node \"Egg\" inside \"Start\"; the egg stays inert", true, true},
        {"TitleWithoutReset", "Title scene has no node \"Reset\"; the reset button stays inert", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        services.audio.counts.clear();
        ConsoleCapture console;
        auto titleScene = presentTitle(c.file);
        ASSERT_NE(titleScene, nullptr);
        EXPECT_EQ(console.text(), std::string(c.line) + "\n");

        advance(view, 13.0);  // the launch, the egg and the reset button have all had their time
        touch(kResetPoint);
        touch(kResetPoint);
        EXPECT_EQ(titleScene->resetSelected(), c.resetReachable);
        touch(kStartPoint);
        advance(view, 4.5);
        EXPECT_EQ(sceneClass(), c.startPresents ? "LevelOne" : "GameScene");
        EXPECT_EQ(services.audio.count("bongos.m4a"), c.startPresents ? 1 : 0);
    }
}

// The bundle the baker writes at build time: its title scene must work with this class as it is.
TEST(BakedTitleScene, BindsEveryNodeAndItsButtonsCanBeTouched) {
    const std::filesystem::path bundle = NESTOVO_BUILD_BUNDLE_DIR;
    if (!std::filesystem::exists(bundle / "scenes" / "GameScene.json")) GTEST_SKIP() << "no baked bundle at " << bundle;
    testkit::ServicesForTest services{bundle, "baked-title"};
    registerSceneClasses(services);
    scene::View view{services.engine};

    ConsoleCapture console;
    auto titleScene = std::dynamic_pointer_cast<title::GameScene>(services.engine.loadScene("GameScene"));
    ASSERT_NE(titleScene, nullptr);
    view.presentScene(titleScene);
    EXPECT_EQ(console.text(), "") << "every node the title scene needs is there";
    ASSERT_EQ(titleScene->startButton()->parent(), titleScene.get());
    ASSERT_EQ(titleScene->egg()->parent(), titleScene->startButton().get());
    ASSERT_EQ(titleScene->resetButton()->parent(), titleScene.get());

    advance(view, 12.8);
    const Point resetAt = titleScene->resetButton()->convertPointToNode({0, 0}, *titleScene);
    EXPECT_EQ(titleScene->nodeAtPoint(resetAt), titleScene->resetButton());
    view.dispatchTouch(scene::TouchPhase::Began, 1, resetAt);
    EXPECT_FALSE(titleScene->resetSelected());
    // The caption under the button confirms it as well as the button itself does.
    const auto caption = titleScene->resetCaption().plate();
    const Point captionAt = caption->convertPointToNode({0, 0}, *titleScene);
    EXPECT_EQ(titleScene->nodeAtPoint(captionAt)->name().rfind("ResetCaption", 0), 0u);
    view.dispatchTouch(scene::TouchPhase::Began, 1, captionAt);
    EXPECT_TRUE(titleScene->resetSelected());

    const Point startAt = titleScene->startButton()->convertPointToNode({0, 0}, *titleScene);
    const auto hit = titleScene->nodeAtPoint(startAt);
    EXPECT_TRUE(hit == titleScene->startButton() || hit == titleScene->egg());
    view.dispatchTouch(scene::TouchPhase::Began, 2, startAt);
    advance(view, 4.5);
    EXPECT_EQ(view.scene()->className(), "LevelOne");
    EXPECT_EQ(services.audio.count("bongos.m4a"), 1);
}

/// A catalogue of one entry: the start button's word.
class OneWordLocalizer : public services::Localizer {
public:
    explicit OneWordLocalizer(std::string word) : word_(std::move(word)) {}
    std::string localizedString(const std::string& english) const override {
        return english == levels::kStartButtonWord ? word_ : english;
    }

private:
    std::string word_;
};

std::vector<std::string> textureNames(const std::vector<scene::Texture>& textures) {
    std::vector<std::string> names;
    for (const auto& texture : textures) names.push_back(texture.name());
    return names;
}

// The start button reads in the player's language: every catalogue the bundle holds has its own
// drawing of the button, and the title animates that one, ending on the translated word.
TEST(BakedTitleScene, DrawsTheStartButtonInThePlayersLanguage) {
    const std::filesystem::path bundle = NESTOVO_BUILD_BUNDLE_DIR;
    if (!std::filesystem::exists(bundle / "scenes" / "GameScene.json")) GTEST_SKIP() << "no baked bundle at " << bundle;
    std::vector<std::string> languages{""};  // "": no catalogue, English
    for (const auto& entry : std::filesystem::directory_iterator(bundle / "locale"))
        languages.push_back(entry.path().filename());
    ASSERT_GE(languages.size(), 3u) << "the bundle's catalogues (de and fr at least)";

    std::set<std::string> lastFrames;
    for (const std::string& language : languages) {
        SCOPED_TRACE(language.empty() ? "English" : language);
        testkit::ServicesForTest runtime{bundle, "baked-title-" + language};
        registerSceneClasses(runtime);
        services::MoFileLocalizer catalogue(runtime.engine.bundle().localeDirectory(),
                                            language.empty() ? "en" : language);
        if (!language.empty()) runtime.services.text().install(&catalogue);
        const std::string word = runtime.services.localized(std::string(levels::kStartButtonWord));
        if (!language.empty()) {
            EXPECT_NE(word, levels::kStartButtonWord) << "the catalogue translates the button's word";
        }

        scene::View view{runtime.engine};
        auto titleScene = std::dynamic_pointer_cast<title::GameScene>(runtime.engine.loadScene("GameScene"));
        ASSERT_NE(titleScene, nullptr);
        view.presentScene(titleScene);
        std::vector<std::string> expected{"empty"};
        for (int k = 0; k < levels::kStartButtonFrames; ++k) {
            expected.push_back(levels::startButtonFrame(word, k));
            EXPECT_TRUE(runtime.engine.bundle().imagePath(expected.back())) << expected.back();
        }
        EXPECT_EQ(textureNames(titleScene->launchTextures()), expected);
        advance(view, 1.7);
        EXPECT_EQ(textureOf(titleScene->startButton()), expected.back());
        // Each language's finished button is a drawing of its own word.
        const auto finished = runtime.engine.bundle().imagePath(expected.back());
        ASSERT_TRUE(finished);
        std::ifstream file(*finished, std::ios::binary);
        lastFrames.insert(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
    }
    EXPECT_EQ(lastFrames.size(), languages.size());
}

// A translation the bundle has no drawing of (a catalogue newer than the art, or a word the dots
// cannot draw) shows the English button, never missing pictures.
TEST_F(TitleSceneTest, AStartWordWithoutItsDrawingShowsTheEnglishButton) {
    for (const char* word : {"Spielen", "Dé/marrer", ""}) {
        SCOPED_TRACE(word);
        OneWordLocalizer catalogue(word);
        services.services.text().install(&catalogue);
        scene::View each{services.engine};
        auto titleScene = std::dynamic_pointer_cast<title::GameScene>(services.engine.loadScene("GameScene"));
        ASSERT_NE(titleScene, nullptr);
        each.presentScene(titleScene);
        ASSERT_EQ(titleScene->launchTextures().size(), 13u);
        EXPECT_EQ(titleScene->launchTextures()[1].name(), "dottedLine-0");
        EXPECT_EQ(titleScene->launchTextures()[12].name(), "dottedLine-11");
        services.services.text().install(nullptr);
    }
}

}  // namespace

// Not even the first level's file can be read: Start presents an empty scene of its class (a
// level shows its damaged-level message there) instead of doing nothing visible.
TEST(TitleWithDamagedFirstLevel, StartPresentsTheFirstLevelsClassAllTheSame) {
    const auto bundle =
        std::filesystem::temp_directory_path() / ("nestovo-title-damaged-" + std::to_string(::getpid()));
    std::filesystem::remove_all(bundle);
    std::filesystem::copy(NESTOVO_TEST_DATA_DIR "/bundle", bundle, std::filesystem::copy_options::recursive);
    std::ofstream(bundle / "scenes" / "LevelOne.json", std::ios::trunc) << R"({"format": "nestovo-sc)";
    testkit::ServicesForTest services{bundle, "TitleWithDamagedFirstLevel"};
    registerSceneClasses(services);
    scene::View view{services.engine};
    auto titleScene = std::dynamic_pointer_cast<title::GameScene>(services.engine.loadScene("GameScene"));
    ASSERT_NE(titleScene, nullptr);
    view.presentScene(titleScene);
    advance(view, 2.5);
    view.dispatchTouch(scene::TouchPhase::Began, 1, kStartPoint);
    view.dispatchTouch(scene::TouchPhase::Ended, 1, kStartPoint);
    advance(view, 5.0);
    ASSERT_NE(view.scene(), nullptr);
    EXPECT_EQ(view.scene()->className(), "LevelOne");
    std::filesystem::remove_all(bundle);
}
