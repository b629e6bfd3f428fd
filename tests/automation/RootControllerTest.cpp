/*
 * Checks how a shell starts its title and its sign-in, and that two shells in one process share
 * nothing. Starting loads the title scene into the view and begins a sign-in whose answer waits on
 * the engine's main queue until the queue is drained or a frame advances. The root controller's
 * handler then turns the answer into the game services flag, the access point, a presented sheet
 * or a console line. Tests that look at sign-in state therefore drain or advance first, and those
 * with two shells give each its own data folder.
 */
#include <memory>
#include <optional>

#include "AutomationTestSupport.h"
#include "app/OverlayWidgets.h"
#include "app/PauseCard.h"
#include "app/ProgramSetup.h"
#include "app/RootController.h"
#include "app/ServicesOverlay.h"
#include "app/Shell.h"
#include "app/automation/SoundCounter.h"
#include "platform/core/Console.h"
#include "platform/scene/LabelNode.h"
#include "scenes/title/GameScene.h"

namespace nestovo::app {
namespace {

using testing::AutomationTest;

class RootControllerTest : public AutomationTest {};

TEST_F(RootControllerTest, ViewDidLoadPresentsTheTitleAndSetsTheViewUp) {
    Shell shell(fixtureOptions(), writer());
    scene::View& view = shell.view();
    // Both are switched on beforehand, so finding them off after the start shows that the start
    // cleared them and not merely that they were off by default.
    view.showsFPS = view.showsNodeCount = true;
    ASSERT_TRUE(shell.start());

    EXPECT_EQ(shell.services().gameServices().leaderboardID(), "nestovo_001");
    ASSERT_NE(view.scene(), nullptr);
    EXPECT_NE(dynamic_cast<title::GameScene*>(view.scene()), nullptr);
    EXPECT_EQ(view.scene()->scaleMode(), scene::ScaleMode::AspectFill);
    EXPECT_FALSE(view.inTransition()) << "presented without a transition";
    EXPECT_FALSE(view.showsFPS);
    EXPECT_FALSE(view.showsNodeCount);
}

TEST_F(RootControllerTest, ThePadTitleIsSquareWhateverTheFileSays) {
    const struct {
        const char* device;
        Size size;
    } cases[] = {{"pad", {1539, 1539}}, {"phone", {750, 1334}}};
    // Only the device differs between the rounds: the pad's title comes out 1539 square, while the
    // phone's is 750 by 1334.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        Shell shell(fixtureOptions(c.device), writer());
        ASSERT_TRUE(shell.start());
        EXPECT_EQ(shell.view().scene()->size(), c.size);
    }
}

TEST_F(RootControllerTest, AMissingOrForeignTitleSceneFailsWithOneLine) {
    for (const char* bundle : {"no-title", "wrong-class"}) {
        SCOPED_TRACE(bundle);
        Options options = fixtureOptions();
        options.bundleDir = (std::filesystem::path(NESTOVO_TEST_DATA_DIR) / bundle).string();
        Shell shell(options, writer());
        // The capture covers the start alone, and its text is compared before loadTitleScene is
        // called again, so only one attempt's output counts towards the single line.
        ConsoleCapture console;
        EXPECT_FALSE(shell.start());
        EXPECT_EQ(console.text(), "Failed to load GameScene.sks\n");
        EXPECT_EQ(shell.view().scene(), nullptr);
        EXPECT_EQ(shell.rootController().loadTitleScene(), nullptr);
    }
}

// One row of the sign-in table. The player's state, the sheet and the error go into the handler's
// decision; the remaining fields are what must be seen afterwards: the console text, the services
// flag, whether the presenter was called and whether the access point is active.
struct SignInCase {
    const char* what;
    bool authenticated;
    bool sheet;
    std::optional<std::string> error;
    std::string console;
    bool enabledAfter;
    bool presented;
    bool accessPointActive;
};

TEST_F(RootControllerTest, TheSignInHandlerHasThreeBranches) {
    // The rows fix the precedence: a signed-in player comes first, then a sheet, then the error.
    // With none of the three the failure line is still written, with "none" in place of a message.
    const SignInCase cases[] = {
        {"signed in", true, false, std::nullopt, "Authenticated to Game Center!\n", true, false, true},
        {"signed in, sheet and error ignored", true, true, "boom", "Authenticated to Game Center!\n", true, false,
         true},
        {"sheet only", false, true, std::nullopt, "", false, true, false},
        {"sheet and error: the sheet wins, nothing written", false, true, "boom", "", false, true, false},
        {"error", false, false, "It broke.", "Error authentication to GameCenter: It broke.\n", false, false, false},
        {"neither", false, false, std::nullopt, "Error authentication to GameCenter: none\n", false, false, false},
    };
    Shell shell(fixtureOptions(), writer());
    ASSERT_TRUE(shell.start());
    services::ServicesHub& hub = shell.services();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An answer may still be queued, in the first round the one from the start. It has to run
        // before the state is cleared, or it would arrive later and sign the player in during a
        // row that expects otherwise.
        shell.engine().mainQueue().drain();
        hub.localPlayer().reset();
        hub.accessPoint() = services::AccessPoint{};
        // Starting from false means that a true afterwards was set by the handler in this round.
        hub.gameServices().setEnabled(false);
        if (c.authenticated) {
            // A null handler lets the player sign in without the controller being told, so the
            // direct call below is the one that sets the flag and the access point.
            hub.localPlayer().setAuthenticateHandler(nullptr);
            shell.engine().mainQueue().drain();  // local mode: signed in
        }
        bool presented = false;
        // Installed anew in each round because it refers to that round's own variable, which ends
        // with the round.
        shell.rootController().setPresenter([&](services::SignInSheetPtr, bool animated) {
            presented = true;
            EXPECT_TRUE(animated);
        });
        // Opened after the preparation, so that only what handleSignIn writes is compared.
        ConsoleCapture console;
        shell.rootController().handleSignIn(
            c.sheet ? std::make_shared<services::SignInSheet>(nullptr) : nullptr,
            c.error ? std::optional<services::ServiceError>(services::ServiceError{*c.error}) : std::nullopt);
        EXPECT_EQ(console.text(), c.console);
        EXPECT_EQ(hub.gameServices().enabled(), c.enabledAfter);
        EXPECT_EQ(presented, c.presented);
        EXPECT_EQ(hub.accessPoint().active, c.accessPointActive);
        if (c.accessPointActive) {
            EXPECT_EQ(hub.accessPoint().location, services::AccessPointLocation::TopLeading);
            EXPECT_TRUE(hub.accessPoint().showHighlights);
        }
    }
}

TEST_F(RootControllerTest, ASheetDoesNotChangeTheFlag) {
    Shell shell(fixtureOptions(), writer());
    ASSERT_TRUE(shell.start());
    // The table above starts from false and so cannot tell an untouched flag from a cleared one;
    // starting from true shows that the sheet branch leaves it alone.
    shell.services().gameServices().setEnabled(true);
    shell.rootController().handleSignIn(std::make_shared<services::SignInSheet>(nullptr), std::nullopt);
    EXPECT_TRUE(shell.services().gameServices().enabled());
}

TEST_F(RootControllerTest, TheDashboardClosingReReadsTheSignIn) {
    Shell shell(fixtureOptions(), writer());
    ASSERT_TRUE(shell.start());
    // One frame lets the sign-in begun by the start finish; the two assertions after it depend on
    // that.
    shell.advance(1.0 / 60);
    services::ServicesHub& hub = shell.services();
    ASSERT_TRUE(hub.gameServices().enabled());
    ASSERT_TRUE(hub.accessPoint().active);

    ConsoleCapture console;
    shell.rootController().gameCenterViewControllerDidFinish();
    EXPECT_TRUE(hub.gameServices().enabled());
    EXPECT_TRUE(hub.accessPoint().active);

    // The first call found the player signed in and changed nothing. Now the player is signed out,
    // and the same call has to carry that over to both the flag and the access point.
    hub.localPlayer().signOut();
    shell.rootController().gameCenterViewControllerDidFinish();
    EXPECT_FALSE(hub.gameServices().enabled());
    EXPECT_FALSE(hub.accessPoint().active) << "a failed re-check makes the access point inactive";
    EXPECT_EQ(console.text(), "") << "the re-check writes nothing";
}

TEST_F(RootControllerTest, ASignInAnswerAfterTheControllerIsGoneReachesNoOne) {
    // The view and the hub are declared outside the inner block so that they outlive the
    // controller, leaving the queued answer with a queue to run on and a player to sign in.
    scene::View view;
    services::ServicesHub hub(view.engine().mainQueue(), writer());
    {
        // Takes the output of the failed title load, keeping it out of the capture that is checked
        // later.
        ConsoleCapture quiet;
        RootController controller(view, hub, DeviceIdiom::Phone);
        EXPECT_FALSE(controller.viewDidLoad()) << "no title in an empty bundle; the sign-in has started";
    }
    ConsoleCapture console;
    // Drained only after the controller is destroyed. The hub still completes the sign-in, so the
    // player is authenticated, but the services flag stays false because setting it was the
    // controller's part.
    view.engine().mainQueue().drain();  // local mode: the player signs in
    EXPECT_TRUE(hub.localPlayer().authenticated());
    EXPECT_EQ(console.text(), "") << "no handler of the gone controller ran";
    EXPECT_FALSE(hub.gameServices().enabled());
}

// Two programs side by side in one process: each plays, signs in and keeps its data on its own.
TEST_F(RootControllerTest, TwoShellsLiveSideBySide) {
    Options prompted = fixtureOptions();
    // In this mode the sign-in shows a sheet and waits for the player, so the first shell stays
    // signed out while the second signs in unasked. The difference makes any leak between them
    // visible.
    prompted.gameCenter = "prompt";
    prompted.dataDir = (dir() / "first").string();
    Options local = fixtureOptions();
    local.dataDir = (dir() / "second").string();
    local.seed = 2;
    Shell first(prompted, writer()), second(local, writer());
    SoundCounter firstSounds, secondSounds;
    first.engine().setAudio(&firstSounds);
    second.engine().setAudio(&secondSounds);
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(second.start());

    // One second of frames for the first shell alone; sounds or a sign-in in the second at this
    // point could only come from shared state.
    for (int frame = 0; frame < 60; ++frame) first.advance(1.0 / 60);
    EXPECT_EQ(firstSounds.counts().count("baboon-1.m4a"), 1u) << "the first title has begun";
    EXPECT_TRUE(secondSounds.counts().empty()) << "the second has not moved";
    EXPECT_TRUE(first.overlay().isSheetShown());
    EXPECT_FALSE(second.services().localPlayer().authenticated());

    // The same sixty frames must give the second shell the same sound counts, undisturbed by the
    // first having run before it.
    for (int frame = 0; frame < 60; ++frame) second.advance(1.0 / 60);
    EXPECT_EQ(secondSounds.counts(), firstSounds.counts());
    EXPECT_FALSE(second.overlay().isSheetShown());
    EXPECT_TRUE(second.services().gameServices().enabled());
    EXPECT_FALSE(first.services().gameServices().enabled()) << "the first still waits for its player";
    EXPECT_EQ(first.services().documents().directory(), dir() / "first");
    EXPECT_EQ(second.services().documents().directory(), dir() / "second");
}

// The player's language is the program's: a second program in another language leaves the
// first one's words as they were.
TEST_F(RootControllerTest, TwoShellsSpeakTheirOwnLanguages) {
    const std::string english = "Catch the eggs.";
    Options inEnglish = fixtureOptions();
    // The words come from the build bundle's translation catalogues, so this test uses that bundle
    // in place of the fixture one.
    inEnglish.bundleDir = testing::kBuildBundle.string();
    inEnglish.locale = "en";
    inEnglish.dataDir = (dir() / "first").string();
    Options inFrench = inEnglish;
    inFrench.locale = "fr";
    inFrench.dataDir = (dir() / "second").string();
    Shell first(inEnglish, writer());
    EXPECT_EQ(first.services().localized(english), english);
    Shell second(inFrench, writer());
    EXPECT_EQ(second.services().localized(english), "Attrape les \u0153ufs.");
    // Asked again after the French shell was made: a language kept for the whole process would
    // have changed the answer by now.
    EXPECT_EQ(first.services().localized(english), english) << "the first program still speaks English";
}

// Each program has its own console: a line one shell causes reaches its own sink only, never the
// other's nor the caller's, whichever shell was made last.
TEST_F(RootControllerTest, TwoShellsWriteTheirOwnConsoleLines) {
    Options local = fixtureOptions();
    // Two different unknown names, so each refusal line shows which shell wrote it.
    local.locale = "deutsch";
    local.dataDir = (dir() / "first").string();
    Options prompted = fixtureOptions();
    prompted.gameCenter = "prompt";
    prompted.locale = "xx-YY";
    prompted.dataDir = (dir() / "second").string();
    std::string firstLines, secondLines;
    const auto keptIn = [](std::string& lines) {
        // Lines arrive without their newline, so it is added here. The sink keeps a reference to
        // the string, which is why both strings are declared before the shells and outlive them.
        return [&lines](std::string_view line) { lines.append(line).push_back('\n'); };
    };
    ConsoleCapture caller;
    Shell first(local, writer(), {.console = keptIn(firstLines)});
    Shell second(prompted, writer(), {.console = keptIn(secondLines)});
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(second.start());
    // The frames alternate, so a sink left in place after one shell's call would catch the other's
    // lines.
    for (int frame = 0; frame < 60; ++frame) {
        first.advance(1.0 / 60);
        second.advance(1.0 / 60);
    }
    EXPECT_EQ(firstLines,
              "Unknown locale name, using the default language: deutsch\n"
              "Authenticated to Game Center!\n")
        << "the first signs its player in by itself, after the second was made";
    // No sign-in line appears here, since nobody answers this shell's sheet.
    EXPECT_EQ(secondLines, "Unknown locale name, using the default language: xx-YY\n");
    EXPECT_EQ(caller.text(), "");

    // Lines written outside both programs' calls are the caller's.
    Console::line("the caller's own");
    EXPECT_EQ(caller.text(), "the caller's own\n");
}

// Each program measures text its own way: a window's fonts never reach a headless program made
// beside it, nor labels measured outside both.
TEST_F(RootControllerTest, TwoShellsMeasureTextTheirOwnWay) {
    // Ten times the estimate: every button caption has to shrink to fit.
    const scene::LabelNode::Measurer wide = [](const std::string& text, const std::string&, double size) {
        // At size 10 the six letters of "Resume" come to 6.0 * 10 * 6 = 360 wide, against the 36
        // that the estimate gives at the end of this test.
        return Size{6.0 * size * static_cast<double>(text.size()), size};
    };
    Options windowed = fixtureOptions();
    windowed.dataDir = (dir() / "first").string();
    Options headless = fixtureOptions();
    headless.dataDir = (dir() / "second").string();
    Shell window(windowed, writer(), {.measurer = wide});
    Shell plain(headless, writer());
    const auto captionSize = [](Shell& shell) {
        auto caption =
            std::dynamic_pointer_cast<scene::LabelNode>(shell.pauseCard().root().findDescendant("ResumeText"));
        // A missing caption gives 0, which the first check below rejects; without that check, 0
        // would pass as a caption that had shrunk.
        return caption ? caption->fontSize() : 0.0;
    };
    EXPECT_GT(captionSize(window), 0.0);
    // Text ten times as wide needs a far smaller font in the same button; a quarter is a loose
    // bound that leaves room for any slack the caption had at its normal size.
    EXPECT_LT(captionSize(window), captionSize(plain) / 4) << "the window's captions shrank to its measure";
    EXPECT_EQ(captionSize(plain), kOverlayButtonFontSize) << "the plain program's fit as estimated";

    // Made while both shells are alive, so a measurer installed for the whole process would show
    // up here.
    const auto label = scene::LabelNode::make("Resume");
    label->setFontSize(10);
    EXPECT_DOUBLE_EQ(label->textBox().width, 36.0) << "outside both programs: the estimate";
}

// A folder named in the options is returned as given, although nothing here creates it; only an
// empty one falls through to the next choice.
TEST_F(RootControllerTest, TheBundleIsChosenInOrder) {
    Options options;
    options.bundleDir = "/some/where";
    EXPECT_EQ(resolveBundleDirectory(options), "/some/where");
    options.bundleDir.clear();
    // The build tree's bundle exists while the tests run.
    EXPECT_EQ(resolveBundleDirectory(options), testing::kBuildBundle);
}

// A run given its own data folder must not read the player's image overrides: the overrides
// come from DIR/overrides then, beside the save.
TEST_F(RootControllerTest, ImageOverridesComeFromTheDataFolder) {
    const auto data = dir() / "data";
    std::filesystem::create_directories(data / "overrides");
    // The override has to lie in the data folder the fixture options name. Its content does not
    // matter, because only the chosen path is compared and no picture is decoded.
    std::ofstream(data / "overrides" / "dot.png") << "stands for a picture";
    Options options = fixtureOptions();
    Shell shell(options, writer());
    EXPECT_EQ(shell.engine().bundle().imagePath("dot"), data / "overrides" / "dot.png");
    // An image without an override still comes from the bundle, so the overrides folder replaces
    // single files and not the whole set.
    EXPECT_EQ(shell.engine().bundle().imagePath("empty"), testing::kFixtureBundle / "images" / "empty.png");
}

}  // namespace
}  // namespace nestovo::app
