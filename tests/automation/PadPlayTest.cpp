// A game pad from the title to a catch and a pause, by the way a real pad and the headless `pad`
// command share; pads plugged in and out; the sticks' hold-back; the pause card's pad help.
#include <cmath>
#include <string>
#include <vector>

#include "AutomationTestSupport.h"
#include "app/PadPlay.h"
#include "app/PauseCard.h"
#include "app/Shell.h"
#include "app/automation/AutomationQueries.h"
#include "platform/scene/DrawList.h"
#include "platform/scene/LabelNode.h"
#include "platform/scene/ViewportMapping.h"
#include "scenes/level/LevelScene.h"
#include "tests/level/LevelSceneProbe.h"

namespace nestovo::app {
namespace {

using pad::Button;

class PadPlayTest : public testing::AutomationTest {
protected:
    std::unique_ptr<Shell> titleShell() {
        Options options = fixtureOptions();
        options.bundleDir = testing::kBuildBundle.string();
        auto shell = std::make_unique<Shell>(options, writer());
        EXPECT_TRUE(shell->start());
        return shell;
    }
    static void wait(Shell& shell, double seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) shell.advance(1.0 / 60.0);
    }
    static std::string lineText(const scene::Node& level, const std::string& name) {
        const auto label = std::dynamic_pointer_cast<scene::LabelNode>(level.findDescendant(name));
        return label ? label->text() : "<none>";
    }
    static std::string helpLine(Shell& shell, int n) {
        const auto label = std::dynamic_pointer_cast<scene::LabelNode>(
            shell.pauseCard().root().findDescendant("Controls-" + std::to_string(n)));
        return label ? label->text() : "<none>";
    }
};

TEST_F(PadPlayTest, APadPlaysLevelOneFromTheTitleToACatchAndAPause) {
    auto shell = titleShell();
    shell->padConnected(pad::Kind::Xbox);
    wait(*shell, 1);
    shell->padButton(Button::A);  // Start
    wait(*shell, 8);
    auto* level = dynamic_cast<level::LevelScene*>(shell->view().scene());
    ASSERT_NE(level, nullptr);
    shell->padButton(Button::A);  // the start label
    ASSERT_TRUE(level->snapshot().loopStarted);
    // The stick turns the tower as the arrows do.
    const int rotation = level::probe(*level).game().stack.rotation;
    shell->padAxis(pad::Axis::LeftX, 1.0);
    const int turned = level::probe(*level).game().stack.rotation;
    EXPECT_NE(turned, rotation);
    wait(*shell, 0.5);
    EXPECT_NE(level::probe(*level).game().stack.rotation, turned) << "held over, the stick keeps turning";
    shell->padAxis(pad::Axis::LeftX, 0.0);

    // Wait for an egg in the air, choose it with the shoulder buttons, catch it with A.
    scene::NodePtr egg;
    for (int frame = 0; frame < 60 * 90 && !egg; ++frame) {
        shell->advance(1.0 / 60.0);
        const scene::NodePtr node = findVisibleNode(*level, "Egg");
        if (node && node->actionCount() > 0 && node->alpha() == 1.0) egg = node;
    }
    ASSERT_TRUE(egg) << "an egg flies within a minute and a half";
    wait(*shell, 0.5);
    const std::size_t journal = level->snapshot().journal.size();
    for (int presses = 0; presses < 8 && shell->keyboardChoice() != scenePosition(*egg); ++presses)
        shell->padButton(presses % 2 ? Button::LeftShoulder : Button::RightShoulder);
    ASSERT_EQ(shell->keyboardChoice(), scenePosition(*egg));
    shell->padButton(Button::A);
    EXPECT_EQ(level->snapshot().journal.size(), journal + 1) << "A caught the chosen egg";

    shell->padButton(Button::Start);
    EXPECT_TRUE(shell->isPaused());
    EXPECT_EQ(shell->focusCard(), "pause");
    shell->padButton(Button::DpadRight);
    EXPECT_EQ(shell->focusedButton(), "Resume") << "the d-pad moves the ring over the card";
    shell->padButton(Button::B);
    EXPECT_FALSE(shell->isPaused()) << "B backs out of the pause card";
}

TEST_F(PadPlayTest, APadUnpluggedMidPlayPausesAndTheHelpFollowsThePad) {
    auto shell = titleShell();
    const std::string keyboardLine = helpLine(*shell, 3);
    const struct {
        pad::Kind kind;
        const char* shoulders;
        const char* buttons;
    } cases[] = {
        {pad::Kind::Xbox, "LB or RB: choose an egg", "A: catch or press, B: back, Menu: pause"},
        {pad::Kind::PlayStation, "L1 or R1: choose an egg", "\u2715: catch or press, \u25cb: back, Options: pause"},
        {pad::Kind::Nintendo, "L or R: choose an egg", "A: catch or press, B: back, +: pause"},
        {pad::Kind::Other, "Shoulder buttons: choose an egg",
         "Lower button: catch or press, Right button: back, Start: pause"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(pad::nameOf(c.kind)));
        shell->padConnected(c.kind);
        EXPECT_EQ(helpLine(*shell, 3), c.shoulders);
        EXPECT_EQ(helpLine(*shell, 4), c.buttons);
        EXPECT_EQ(shell->padKind(), c.kind);
    }
    shell->padButton(Button::A);
    wait(*shell, 8);
    shell->padButton(Button::A);
    ASSERT_FALSE(shell->isPaused());
    shell->padDisconnected();
    EXPECT_TRUE(shell->isPaused()) << "no egg falls while the pad is away";
    EXPECT_EQ(helpLine(*shell, 3), keyboardLine) << "the keys again";
    shell->padConnected(pad::Kind::Xbox);
    wait(*shell, 1);
    EXPECT_TRUE(shell->isPaused()) << "plugged in again, the game waits for Resume";

    // The same through the headless commands, with their errors.
    const Run result =
        run("pad connect playstation\npad start\npad disconnect\npad axis leftx 2\npad z\n"
            "pad connect gamecube\npad axis lefty -0.8\n",
            "--bundle '" + testing::kBuildBundle.string() + "' --seed 3");
    const auto answers = result.answers();
    ASSERT_EQ(answers.size(), 7u);
    EXPECT_EQ(answers[0]["kind"], "playstation");
    EXPECT_EQ(answers[1]["paused"], true);
    EXPECT_EQ(answers[1]["card"], "pause");
    EXPECT_EQ(answers[2]["paused"], true);
    for (const std::size_t refused : {3u, 4u, 5u}) EXPECT_TRUE(answers[refused].contains("error")) << refused;
    EXPECT_EQ(answers[6]["axis"], "lefty");
}

TEST_F(PadPlayTest, ThePromptsNameThePadsButtonWhileAPadIsInUse) {
    // What `state` says of the start label, by the input in use and the language.
    const struct {
        const char* locale;
        const char* pad;
        const char* start;
    } cases[] = {
        {"en", "", "Tap to start"},
        {"en", "xbox", "Press A to start"},
        {"en", "playstation", "Press \u2715 to start"},
        {"de", "nintendo", "Dr\u00fccke A, um zu beginnen"},
        {"fr", "xbox", "Appuie sur A pour commencer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.pad);
        const std::string connect = *c.pad ? std::string("pad connect ") + c.pad + "\n" : "";
        const Run result = run(connect + "tap Start\nwait 8\nstate\n",
                               "--bundle '" + testing::kBuildBundle.string() + "' --seed 3 --locale " + c.locale);
        const auto answers = result.answers();
        ASSERT_FALSE(answers.empty());
        EXPECT_EQ(answers.back()["prompt"]["action"], c.start);
    }

    // In process: a pad plugged in while the start label shows renamed it; the game-end page
    // names it too, and with the pad gone the gesture again.
    auto shell = titleShell();
    shell->padButton(Button::A);
    wait(*shell, 8);
    auto* level = dynamic_cast<level::LevelScene*>(shell->view().scene());
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(lineText(*level, "StartActionText"), "Tap to start");
    shell->padConnected(pad::Kind::Xbox);
    wait(*shell, 0.1);
    EXPECT_EQ(lineText(*level, "StartActionText"), "Press A to start");
    shell->padButton(Button::A);
    level::probe(*level).addStrikes(6);
    level::probe(*level).dayStep();
    wait(*shell, 2.5);
    EXPECT_EQ(lineText(*level, "GameEndActionText"), "Press A to clear the journal and play on.");
    shell->padDisconnected();
    shell->resume();
    wait(*shell, 0.1);
    EXPECT_EQ(lineText(*level, "GameEndActionText"), "Tap Play on to clear the journal and play on.");
}

// A handheld's screen: 1280 × 800. Every text the game draws there, on the way from the title
// through the cards to a level, its game end and its card, played with the pad alone, at least
// 12 pixels high.
class HandheldTest : public testing::RealFontsTest {};

TEST_F(HandheldTest, EveryTextIsAtLeastTwelvePixelsOnAHandheldsScreen) {
    Options options = fixtureOptions();
    options.bundleDir = testing::kBuildBundle.string();
    options.viewportWidth = 1280;
    options.viewportHeight = 800;
    Shell shell(options, writer());
    ASSERT_TRUE(shell.start());
    shell.padConnected(pad::Kind::Xbox);
    const auto look = [&](const char* moment) {
        scene::DrawList list;
        shell.buildDrawList(list);
        const Size viewport = shell.view().viewportSize();
        int labels = 0;
        for (const auto& layer : list.layers) {
            const Affine toPixels = scene::sceneToViewport(layer.framing, viewport);
            for (const auto& command : layer.commands) {
                if (command.kind != scene::DrawCommand::Kind::Label || command.text.empty()) continue;
                ++labels;
                const double pixels = command.fontSize * std::hypot(command.transform.a, command.transform.b) *
                                      std::hypot(toPixels.a, toPixels.b);
                EXPECT_GE(pixels, 12.0) << moment << ": \"" << command.text << "\"";
            }
        }
        EXPECT_GT(labels, 0) << moment;
    };
    const auto wait = [&](double seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) shell.advance(1.0 / 60.0);
    };
    wait(13);
    look("the title");
    shell.padButton(Button::LeftShoulder);
    shell.padButton(Button::LeftShoulder);  // from Start back to the title's Settings
    ASSERT_EQ(shell.focusedButton(), "TitleSettings");
    shell.padButton(Button::A);
    ASSERT_TRUE(shell.settingsShown());
    look("the settings card");
    shell.padButton(Button::B);
    shell.padButton(Button::Start);
    look("the pause card");
    shell.padButton(Button::A);  // Resume
    shell.padButton(Button::RightShoulder);
    ASSERT_EQ(shell.focusedButton(), "Start");
    shell.padButton(Button::A);
    wait(8);
    look("the start card");
    auto* level = dynamic_cast<level::LevelScene*>(shell.view().scene());
    ASSERT_NE(level, nullptr);
    shell.padButton(Button::A);
    wait(6);
    look("play");
    level::probe(*level).addStrikes(6);
    level::probe(*level).dayStep();
    wait(2.5);
    look("the game-end page");
    shell.padButton(Button::A);  // Play on
    wait(1);
    EXPECT_TRUE(level->snapshot().journal.empty());
}

TEST(PadStick, PushesCountOnceAndHoldBackNearTheEdge) {
    pad::Stick stick;
    const struct {
        pad::Axis axis;
        double value;
        bool pushed;
        int dx, dy;
    } steps[] = {
        {pad::Axis::LeftX, 0.3, false, 0, 0},   {pad::Axis::LeftX, 0.6, true, 1, 0},
        {pad::Axis::LeftX, 0.9, false, 1, 0},   {pad::Axis::LeftX, 0.4, false, 1, 0},  // held back
        {pad::Axis::LeftX, 0.1, false, 0, 0},   {pad::Axis::LeftY, -0.7, true, 0, -1},
        {pad::Axis::LeftX, -0.8, true, -1, -1}, {pad::Axis::RightX, 1.0, false, -1, -1},
        {pad::Axis::LeftY, 0.0, false, -1, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.value);
        EXPECT_EQ(stick.take(s.axis, s.value), s.pushed);
        EXPECT_EQ(stick.dx, s.dx);
        EXPECT_EQ(stick.dy, s.dy);
    }
}

}  // namespace
}  // namespace nestovo::app
