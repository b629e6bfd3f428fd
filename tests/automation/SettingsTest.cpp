#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "AutomationTestSupport.h"
#include "app/KeyboardPlay.h"
#include "app/PauseCard.h"
#include "app/SettingsCard.h"
#include "app/Shell.h"
#include "app/automation/AutomationQueries.h"
#include "platform/scene/DrawList.h"
#include "platform/scene/EmitterNode.h"
#include "platform/scene/LabelNode.h"
#include "platform/services/PlayerSettings.h"
#include "scenes/level/LevelScene.h"
#include "tests/level/LevelSceneProbe.h"

namespace nestovo::app {
namespace {

using services::PlayerSettings;

TEST(PlayerSettingsTest, TakesTheWrittenValuesAndRefusesTheRest) {
    const struct {
        const char* name;
        const char* value;
        bool taken;
    } cases[] = {
        {"effectsVolume", "0", true},    {"effectsVolume", "100", true},  {"effectsVolume", "35", true},
        {"effectsVolume", "101", false}, {"effectsVolume", "-10", false}, {"effectsVolume", "50%", false},
        {"effectsVolume", "", false},    {"textSize", "large", true},     {"textSize", "normal", true},
        {"textSize", "Large", false},    {"reducedMotion", "on", true},   {"reducedMotion", "true", false},
        {"relaxed", "off", true},        {"relaxed", "1", false},         {"speed", "fast", false},
        {"musicVolume", "0", true},      {"musicVolume", "40", true},     {"musicVolume", "101", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.value);
        PlayerSettings settings;
        const auto refused = settings.set(c.name, c.value);
        EXPECT_EQ(!refused, c.taken);
        if (c.taken)
            EXPECT_EQ(settings.valueOf(c.name), c.value);
        else
            EXPECT_EQ(settings, PlayerSettings{}) << "a refused value changes nothing";
    }
}

// A row that names no field, a second row of one name or node, or a default out of its range
// would break the card, settings.json or recordings for that one setting only: found here first.
TEST(PlayerSettingsTest, EveryRowIsWholeAndItsDefaultReadsBack) {
    std::set<std::string_view> names, nodes;
    for (const services::SettingRow& row : services::kSettingRows) {
        SCOPED_TRACE(std::string(row.name));
        EXPECT_TRUE(names.insert(row.name).second) << "one row a name";
        EXPECT_TRUE(nodes.insert(row.node).second) << "one row a node";
        EXPECT_FALSE(row.node.empty());
        EXPECT_NE(std::string_view(row.label), "");
        const bool percent = row.kind == services::SettingKind::Percent;
        EXPECT_EQ(row.number != nullptr, percent);
        EXPECT_EQ(row.flag != nullptr, !percent);
        if (row.kind == services::SettingKind::Switch) {
            EXPECT_EQ(row.words[0], "off");
            EXPECT_EQ(row.words[1], "on");
        }
        const PlayerSettings defaults;
        if (percent) {
            EXPECT_GT(row.step, 0);
            EXPECT_LE(row.low, defaults.*row.number);
            EXPECT_GE(row.high, defaults.*row.number);
        }
        PlayerSettings again;
        EXPECT_FALSE(again.set(row.name, defaults.valueOf(row.name)));
        EXPECT_EQ(again, defaults);
    }
}

// Without relaxed play the grace comes back unchanged. With it, 3.0 and 0.25 grow by the same
// amount, so the extra is added and not multiplied, and short hovers gain as much as long ones.
TEST(PlayerSettingsTest, RelaxedPlayLengthensEveryHover) {
    PlayerSettings settings;
    for (const double grace : {3.0, 0.25}) EXPECT_EQ(settings.hoverSeconds(grace), grace);
    settings.relaxed = true;
    for (const double grace : {3.0, 0.25})
        EXPECT_EQ(settings.hoverSeconds(grace), grace + PlayerSettings::kRelaxedExtraHover);
}

// The helpers are public because the table of options calls titleShell and playingShell through a
// SettingsTest reference. A test body is a class derived from this one, and C++ would let it reach
// protected members only through its own type.
class SettingsTest : public testing::AutomationTest {
public:  // the cases below measure through these
    // A shell on the real bundle at the title.
    std::unique_ptr<Shell> titleShell(const std::string& locale = "en") {
        Options options = fixtureOptions();
        options.bundleDir = testing::kBuildBundle.string();
        options.locale = locale;
        auto shell = std::make_unique<Shell>(options, writer());
        EXPECT_TRUE(shell->start());
        return shell;
    }
    static void tap(Shell& shell, const std::string& name) {
        // The current scene is searched first, then the pause card, then the settings card, and
        // the first visible match is touched. A name visible in two of them therefore goes to the
        // earlier one.
        scene::NodePtr node = findVisibleNode(*shell.view().scene(), name);
        if (!node) node = findVisibleNode(shell.pauseCard().root(), name);
        if (!node) node = findVisibleNode(shell.settingsCard().root(), name);
        // ASSERT_TRUE leaves only this helper: a missing node is recorded as a failure, no touch
        // is sent, and the calling test goes on.
        ASSERT_TRUE(node) << name;
        const Point at = scenePosition(*node);
        shell.touch(scene::TouchPhase::Began, 1, at);
        shell.touch(scene::TouchPhase::Ended, 1, at);
    }
    static void wait(Shell& shell, double seconds) {
        // The cast drops part frames: 0.5 seconds gives 30 frames, and 0.51 gives 30 as well.
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) shell.advance(1.0 / 60.0);
    }
    // A shell in LevelOne with play started (the curtain gone, the first drop due soon).
    std::unique_ptr<Shell> playingShell(const PlayerSettings& settings) {
        // The settings are applied on the title, before Start is tapped, so they are in force for
        // the whole level.
        auto shell = titleShell();
        shell->setPlayerSettings(settings);
        tap(*shell, "Start");
        wait(*shell, 8);  // the hand-over, then the start label fades in
        tap(*shell, "PerchMaximum");
        EXPECT_TRUE(level(*shell).snapshot().loopStarted);
        return shell;
    }
    // The cast to a reference throws std::bad_cast while another scene, such as the title, is
    // showing. Wait for the hand-over before calling this.
    static level::LevelScene& level(Shell& shell) { return dynamic_cast<level::LevelScene&>(*shell.view().scene()); }

    // Joins all layers in drawing order. Building the list also stands for drawing a frame, and
    // the keyboard case calls this for that alone.
    static std::vector<scene::DrawCommand> commands(Shell& shell) {
        scene::DrawList list;
        shell.buildDrawList(list);
        std::vector<scene::DrawCommand> all;
        for (const auto& layer : list.layers) all.insert(all.end(), layer.commands.begin(), layer.commands.end());
        return all;
    }
    // Gives the size of the first label with exactly this text, or 0.0 when none is drawn. The
    // relaxed-mode case relies on 0.0 to mean that the text is not shown.
    static double drawnFontSize(Shell& shell, const std::string& text) {
        for (const auto& command : commands(shell))
            if (command.kind == scene::DrawCommand::Kind::Label && command.text == text) return command.fontSize;
        return 0.0;
    }
    static long particlesDrawn(Shell& shell) {
        const auto all = commands(shell);
        return std::count_if(all.begin(), all.end(),
                             [](const auto& c) { return c.kind == scene::DrawCommand::Kind::Particle; });
    }
};

// Each option against the defaults: what the same moment of the game shows or does differs.
TEST_F(SettingsTest, EachOptionChangesWhatTheGameShowsOrDoes) {
    const struct {
        const char* what;
        std::function<void(PlayerSettings&)> choose;
        // Measures the option's effect in a fresh game; it must differ from the defaults' measure.
        std::function<double(SettingsTest&, const PlayerSettings&)> measure;
        std::function<void(double normal, double chosen)> expect;
    } cases[] = {
        {"large text draws the pause card's title 1.3 times as large", [](PlayerSettings& s) { s.largeText = true; },
         [](SettingsTest& test, const PlayerSettings& settings) {
             auto shell = test.titleShell();
             shell->setPlayerSettings(settings);
             shell->pause();
             return drawnFontSize(*shell, "Paused");
         },
         [](double normal, double chosen) { EXPECT_NEAR(chosen / normal, 1.3, 0.02); }},
        {"reduced motion shows the season effect without a particle", [](PlayerSettings& s) { s.reducedMotion = true; },
         [](SettingsTest& test, const PlayerSettings& settings) {
             auto shell = test.playingShell(settings);
             wait(*shell, 3);
             EXPECT_TRUE(level(*shell).childNodeWithName("Season")) << "the effect and its timer stay";
             return static_cast<double>(particlesDrawn(*shell));
         },
         [](double normal, double chosen) {
             EXPECT_GT(normal, 0);
             EXPECT_EQ(chosen, 0);
         }},
        {"relaxed mode keeps an egg up three seconds longer before the strike",
         [](PlayerSettings& s) { s.relaxed = true; },
         [](SettingsTest& test, const PlayerSettings& settings) {
             auto shell = test.playingShell(settings);
             const double start = shell->virtualTime();
             while (level(*shell).snapshot().strikes == 0 && shell->virtualTime() - start < 120)
                 shell->advance(1.0 / 60.0);
             return shell->virtualTime() - start;
         },
         [](double normal, double chosen) { EXPECT_NEAR(chosen - normal, PlayerSettings::kRelaxedExtraHover, 0.05); }},
        {"relaxed mode says so on the start label", [](PlayerSettings& s) { s.relaxed = true; },
         [](SettingsTest& test, const PlayerSettings& settings) {
             auto shell = test.titleShell();
             shell->setPlayerSettings(settings);
             tap(*shell, "Start");
             wait(*shell, 5);
             return drawnFontSize(*shell, "Relaxed mode: eggs hover longer");
         },
         [](double normal, double chosen) {
             EXPECT_EQ(normal, 0.0);
             EXPECT_GT(chosen, 20.0);
         }},
        {"the volume reaches the window's sound", [](PlayerSettings& s) { s.effectsVolume = 30; },
         [](SettingsTest& test, const PlayerSettings& settings) {
             auto shell = test.titleShell();
             double heard = 100;
             shell->setWindowCommands(
                 {{}, {}, [&](const PlayerSettings& changed) { heard = changed.effectsVolume; }, {}});
             shell->setPlayerSettings(settings);
             return heard;
         },
         [](double normal, double chosen) {
             EXPECT_EQ(normal, 100);
             EXPECT_EQ(chosen, 30);
         }},
        {"the music volume reaches the window's sound, apart from the effects",
         [](PlayerSettings& s) { s.musicVolume = 40; },
         [](SettingsTest& test, const PlayerSettings& settings) {
             auto shell = test.titleShell();
             double heard = 100100;  // unchanged settings send nothing
             shell->setWindowCommands(
                 {{},
                  {},
                  [&](const PlayerSettings& changed) { heard = changed.musicVolume + 1000.0 * changed.effectsVolume; },
                  {}});
             shell->setPlayerSettings(settings);
             return heard;
         },
         [](double normal, double chosen) {
             EXPECT_EQ(normal, 100100);
             EXPECT_EQ(chosen, 100040);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerSettings chosen;
        c.choose(chosen);
        const double normal = c.measure(*this, PlayerSettings{});
        const double withOption = c.measure(*this, chosen);
        c.expect(normal, withOption);
    }
}

TEST_F(SettingsTest, TheCardChangesTheSettingsFromTheTitleAndThePauseCard) {
    auto shell = titleShell();
    tap(*shell, "TitleSettings");
    ASSERT_TRUE(shell->settingsShown());
    for (const char* button : {"VolumeDown", "VolumeDown", "TextSize", "ReducedMotion", "Relaxed"}) tap(*shell, button);
    EXPECT_EQ(shell->playerSettings().effectsVolume, 80);
    EXPECT_TRUE(shell->playerSettings().largeText && shell->playerSettings().reducedMotion &&
                shell->playerSettings().relaxed);
    const auto value =
        std::dynamic_pointer_cast<scene::LabelNode>(shell->settingsCard().root().findDescendant("VolumeValue"));
    EXPECT_EQ(value->text(), "80 %");
    // The music has its own row, stepped apart from the effects.
    for (const char* button : {"MusicVolumeDown", "MusicVolumeDown", "MusicVolumeDown", "MusicVolumeUp"})
        tap(*shell, button);
    EXPECT_EQ(shell->playerSettings().musicVolume, 80);
    EXPECT_EQ(shell->playerSettings().effectsVolume, 80);
    const auto music =
        std::dynamic_pointer_cast<scene::LabelNode>(shell->settingsCard().root().findDescendant("MusicVolumeValue"));
    ASSERT_TRUE(music);
    EXPECT_EQ(music->text(), "80 %");
    tap(*shell, "SettingsDone");
    EXPECT_FALSE(shell->settingsShown());

    tap(*shell, "Start");
    wait(*shell, 5);
    EXPECT_FALSE(isVisible(*shell->pauseCard().root().findDescendant("TitleSettings")))
        << "the title's button stays on the title";
    shell->key(Shell::Key::Escape);
    tap(*shell, "Settings");
    ASSERT_TRUE(shell->settingsShown());
    tap(*shell, "Relaxed");
    EXPECT_FALSE(shell->playerSettings().relaxed);
    EXPECT_FALSE(level(*shell).findDescendant("PerchMaximum")->childNodeWithName("RelaxedNote"))
        << "the note goes with the mode";
    shell->key(Shell::Key::Escape);
    EXPECT_FALSE(shell->settingsShown());
    EXPECT_TRUE(shell->isPaused()) << "Esc closes the settings card first, back to the pause card";
}

// Each row of the table on the card: its name, and buttons that change that setting and no other,
// each change shown in the row's own words.
TEST_F(SettingsTest, EveryRowsButtonsChangeOnlyItsOwnSetting) {
    auto shell = titleShell();
    tap(*shell, "TitleSettings");
    ASSERT_TRUE(shell->settingsShown());
    const scene::Node& card = shell->settingsCard().root();
    for (const services::SettingRow& row : services::kSettingRows) {
        SCOPED_TRACE(std::string(row.name));
        const std::string node(row.node);
        const auto label = std::dynamic_pointer_cast<scene::LabelNode>(card.findDescendant(node + "Label"));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), row.label);
        const bool percent = row.kind == services::SettingKind::Percent;
        if (percent) {  // a step from either end, so that both buttons move it
            PlayerSettings between = shell->playerSettings();
            between.*row.number = row.low + row.step;
            shell->setPlayerSettings(between);
        }
        for (const std::string& button :
             percent ? std::vector<std::string>{node + "Down", node + "Up"} : std::vector<std::string>{node}) {
            const PlayerSettings before = shell->playerSettings();
            tap(*shell, button);
            PlayerSettings after = shell->playerSettings();
            const int was = services::settingValue(row, before), now = services::settingValue(row, after);
            EXPECT_NE(now, was) << button;
            if (percent) {
                EXPECT_EQ(std::abs(now - was), row.step);
                const auto value = std::dynamic_pointer_cast<scene::LabelNode>(card.findDescendant(node + "Value"));
                ASSERT_TRUE(value);
                EXPECT_EQ(value->text(), std::to_string(now) + " %");
                after.*row.number = was;
            } else {
                const auto caption = std::dynamic_pointer_cast<scene::LabelNode>(card.findDescendant(button + "Text"));
                ASSERT_TRUE(caption);
                EXPECT_EQ(caption->text(), row.shown[now]);
                after.*row.flag = before.*row.flag;
            }
            EXPECT_EQ(after, before) << button << " changes only its own setting";
        }
    }
}

// Every text on the settings and pause cards, at the large size, inside its box in every language.
TEST_F(SettingsTest, LargeTextStillFitsItsBoxInEveryLanguage) {
    for (const char* locale : {"en", "de", "fr"}) {
        SCOPED_TRACE(locale);
        // The language is a start option, so each one needs a fresh shell.
        auto shell = titleShell(locale);
        PlayerSettings large;
        large.largeText = true;
        shell->setPlayerSettings(large);
        shell->pause();
        shell->showSettings(true);
        // Counts the texts visited, so that a walk that finds few or none cannot pass by checking
        // nothing.
        int labels = 0;
        for (const scene::Scene* root : {&shell->pauseCard().root(), &shell->settingsCard().root()}) {
            // A std::function lets the lambda call itself for each child. Visibility is not asked,
            // so hidden labels must fit as well.
            const std::function<void(const scene::Node&)> visit = [&](const scene::Node& node) {
                for (const auto& child : node.children()) {
                    if (const auto* label = dynamic_cast<const scene::LabelNode*>(child.get());
                        label && !label->text().empty()) {
                        SCOPED_TRACE(label->name() + ": " + label->text());
                        ++labels;
                        // The width is measured at the enlarged size, not at the label's own. Half
                        // a point of overrun is allowed.
                        const double drawn = label->scaledFontSize(PlayerSettings::kLargeTextScale, 0.0);
                        // A maximum width of 0 would leave no box to compare the text with.
                        EXPECT_GT(label->maximumWidth(), 0.0) << "every card text has a box";
                        EXPECT_LE(label->textBoxAtSize(drawn).width, label->maximumWidth() + 0.5);
                    }
                    visit(*child);
                }
            };
            visit(*root);
        }
        EXPECT_GE(labels, 25);
    }
}

TEST_F(SettingsTest, TheKeyboardTurnsZoomsChoosesAndCatches) {
    auto shell = playingShell({});
    level::LevelScene& scene = level(*shell);
    shell->key(Shell::Key::Right);  // the first turn also brings the rotation to the drag position
    // Read only after the first turn, since that one also aligns the rotation; from here a key
    // press is a plain step of 2, and Left undoes Right exactly.
    const int rotation = probe(scene).game().stack.rotation;
    shell->key(Shell::Key::Right);
    EXPECT_EQ(probe(scene).game().stack.rotation, rotation + 2) << "20 points: two of the tower's steps";
    shell->key(Shell::Key::Left);
    EXPECT_EQ(probe(scene).game().stack.rotation, rotation);
    const scene::NodePtr environment = scene.findDescendant("Environment");
    ASSERT_TRUE(environment);
    const double zoom = environment->yScale();
    shell->key(Shell::Key::Up);
    // One press adds 0.06 but stops at 1.5: from 1.47 the scale becomes 1.5, not 1.53.
    EXPECT_NEAR(environment->yScale(), std::min(1.5, zoom + 0.06), 1e-9);

    // Wait for a drop with an egg, choose with Tab until the egg is chosen, and catch it.
    EXPECT_FALSE(shell->keyboardChoice()) << "nothing in the air yet";
    std::optional<Point> egg;
    // At most 3600 frames, one minute. A visible node named Egg is not enough: it must also have
    // an action running and be fully opaque.
    for (int frame = 0; frame < 60 * 60 && !egg; ++frame) {
        shell->advance(1.0 / 60.0);
        const scene::NodePtr node = findVisibleNode(scene, "Egg");
        if (node && node->actionCount() > 0 && node->alpha() == 1.0) egg = scenePosition(*node);
    }
    ASSERT_TRUE(egg) << "an egg flies within a minute";
    wait(*shell, 0.5);  // the fling ends: the egg hovers
    // Taken just before the choice and the catch, so the one extra entry later comes from Space.
    const std::size_t journal = probe(scene).game().stack.journalTextures.size();
    const scene::NodePtr eggNode = findVisibleNode(scene, "Egg");
    // Tab may reach other things before the egg, so it is pressed up to eight times. No frame runs
    // inside the loop, so nothing moves and the choice can be compared exactly with the egg's
    // position.
    for (int presses = 0; presses < 8; ++presses) {
        shell->key(Shell::Key::Tab);
        ASSERT_TRUE(shell->keyboardChoice());
        if (*shell->keyboardChoice() == scenePosition(*eggNode)) break;
    }
    ASSERT_EQ(*shell->keyboardChoice(), scenePosition(*eggNode));
    commands(*shell);  // a frame is drawn
    EXPECT_TRUE(isVisible(*shell->keyboardPlay().root().findDescendant("FocusRing"))) << "the ring shows the choice";
    shell->key(Shell::Key::Space);
    // Checked with no frame after the key: the catch and the end of the choice happen within the
    // key press.
    EXPECT_EQ(probe(scene).game().stack.journalTextures.size(), journal + 1) << "Space caught the chosen egg";
    EXPECT_FALSE(shell->keyboardChoice()) << "the caught egg is no longer in the air";
}

// The keys start play when a touch would: once the start label has begun to show, not only once
// it is fully in.
TEST_F(SettingsTest, SpaceStartsPlayWhileTheStartLabelFadesIn) {
    auto shell = titleShell();
    tap(*shell, "Start");
    level::LevelScene* scene = nullptr;
    scene::NodePtr label;
    // Stops at the first frame in which the label shows at all, or after ten seconds. The scene
    // pointer is null while the title is still up, and the label is looked up only once the level
    // is there.
    for (int frame = 0; frame < 60 * 10 && !(label && label->alpha() > 0.0); ++frame) {
        shell->advance(1.0 / 60.0);
        scene = dynamic_cast<level::LevelScene*>(shell->view().scene());
        if (scene) label = scene->findDescendant("PerchMaximum");
    }
    // An alpha below 1 proves that the key comes during the fade; at 1 the case would only repeat
    // an ordinary start. It also makes sure that the level was found before scene is used below.
    ASSERT_TRUE(label && label->alpha() > 0.0 && label->alpha() < 1.0) << "the label is fading in";
    shell->key(Shell::Key::Space);
    EXPECT_TRUE(scene->snapshot().loopStarted);
}

TEST_F(SettingsTest, HeadlessScriptsSetAndReadTheSettings) {
    const Run result = run("setting textSize large\nsetting effectsVolume 120\nsetting relaxed on\nsettings\nkey tab\n",
                           "--bundle '" + testing::kBuildBundle.string() + "' --seed 7");
    const auto answers = result.answers();
    ASSERT_EQ(answers.size(), 5u);
    EXPECT_EQ(answers[0]["settings"]["textSize"], "large");
    EXPECT_TRUE(answers[1].contains("error"));
    EXPECT_EQ(
        answers[3]["settings"],
        nlohmann::ordered_json::parse(
            R"({"effectsVolume":100,"musicVolume":100,"textSize":"large","reducedMotion":"off","relaxed":"on"})"));
    EXPECT_TRUE(answers[4]["chosen"].is_null()) << "on the title nothing is chosen";
}

// state.music is what plays, at the player's music volume: the title's theme, then the level's
// season; a mute (a desktop matter recordings do not carry) leaves it as it is.
TEST_F(SettingsTest, StateReportsTheMusicAtTheMusicVolume) {
    const Run result = run("wait 4\nstate\nsetting musicVolume 50\nstate\nkey m\nstate\ntap Start\nwait 12\nstate\n",
                           "--bundle '" + testing::kBuildBundle.string() + "' --seed 7");
    const auto answers = result.answers();
    ASSERT_EQ(answers.size(), 9u);
    const struct {
        std::size_t answer;
        const char* track;
        double volume;
    } cases[] = {{1, "title-theme", 1.0}, {3, "title-theme", 0.5}, {5, "title-theme", 0.5}, {8, "spring", 0.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const auto& music = answers[c.answer]["music"];
        ASSERT_TRUE(music.is_object()) << answers[c.answer].dump();
        EXPECT_EQ(music["track"], c.track);
        EXPECT_DOUBLE_EQ(music["volume"].get<double>(), c.volume);
    }
}

}  // namespace
}  // namespace nestovo::app
