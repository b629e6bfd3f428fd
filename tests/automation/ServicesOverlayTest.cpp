/*
 * Runs a whole Shell in one of the game-center modes "prompt", "refused" or "local" and checks
 * what its services overlay shows over the game. A test starts the shell, advances one frame so
 * that the answer to the sign-in arrives, then finds overlay nodes by name and touches them at
 * their scene position. Results are read from the overlay's state and nodes, from the shell's
 * services and from the captured console text. Some effects come with the touch itself and others
 * only with the next frame, so the places where frames are advanced are part of what is tested.
 */
#include <algorithm>
#include <fstream>

#include "AutomationTestSupport.h"
#include "app/ServicesOverlay.h"
#include "app/Shell.h"
#include "app/automation/AutomationQueries.h"
#include "platform/core/Console.h"
#include "platform/scene/LabelNode.h"
#include "platform/services/Documents.h"
#include "platform/services/GameServicesRecord.h"
#include "state/Game.h"

namespace nestovo::app {
namespace {

using testing::AutomationTest;

class ServicesOverlayTest : public AutomationTest {
protected:
    // The mode must be in the options before the Shell is built from them. A failed start is
    // recorded by EXPECT_TRUE, but the shell is still returned and the test goes on.
    std::unique_ptr<Shell> startShell(const std::string& mode) {
        Options options = fixtureOptions();
        options.gameCenter = mode;
        auto shell = std::make_unique<Shell>(options, writer());
        EXPECT_TRUE(shell->start());
        return shell;
    }
    // The fixed step makes time countable: 60 frames are one second of shell time, 600 are ten.
    static void frames(Shell& shell, int count) {
        for (int i = 0; i < count; ++i) shell.advance(1.0 / 60);
    }
    /// Touches the overlay node `name` the way a finger would; false when it is not visible.
    static bool tapOverlay(Shell& shell, const std::string& name) {
        // The node is looked up at the moment of the tap, so a button on a closed sheet or panel
        // gives false and the caller's ASSERT_TRUE stops the test there. Both phases carry the
        // same number 7, which makes them one touch.
        const auto node = findVisibleNode(shell.overlay().root(), name);
        if (!node) return false;
        const Point at = scenePosition(*node);
        shell.touch(scene::TouchPhase::Began, 7, at);
        shell.touch(scene::TouchPhase::Ended, 7, at);
        return true;
    }
    static std::string text(Shell& shell, const std::string& path) {
        const auto label = std::dynamic_pointer_cast<scene::LabelNode>(shell.overlay().root().findDescendant(path));
        return label ? label->text() : "<none>";
    }
};

TEST_F(ServicesOverlayTest, PromptModeShowsTheSheetAndSignsInWhenAccepted) {
    ConsoleCapture console;
    auto shell = startShell("prompt");
    EXPECT_FALSE(shell->overlay().isSheetShown()) << "the sign-in answers a frame later";
    frames(*shell, 1);
    ASSERT_TRUE(shell->overlay().isSheetShown());
    EXPECT_TRUE(shell->overlay().isModal());
    // Nothing may be reported while the player has not yet answered the sheet.
    EXPECT_EQ(console.text(), "");
    EXPECT_FALSE(shell->services().gameServices().enabled());

    ASSERT_TRUE(tapOverlay(*shell, "SignIn"));
    // The sheet goes with the tap, before any frame. The sign-in result and its console line are
    // checked one frame later.
    EXPECT_FALSE(shell->overlay().isSheetShown());
    frames(*shell, 1);
    EXPECT_EQ(console.text(), "Authenticated to Game Center!\n");
    EXPECT_TRUE(shell->services().gameServices().enabled());
    EXPECT_TRUE(shell->services().accessPoint().active);
    EXPECT_TRUE(findVisibleNode(shell->overlay().root(), "AccessPoint"));
}

TEST_F(ServicesOverlayTest, PromptModeDeclinedReportsTheCancelledSignIn) {
    ConsoleCapture console;
    auto shell = startShell("prompt");
    frames(*shell, 1);
    ASSERT_TRUE(tapOverlay(*shell, "NotNow"));
    frames(*shell, 1);
    // The whole captured text is compared, so a second report or any other output would fail here
    // too.
    EXPECT_EQ(console.text(), "Error authentication to GameCenter: Sign-in was cancelled.\n");
    EXPECT_FALSE(shell->services().gameServices().enabled());
    EXPECT_FALSE(findVisibleNode(shell->overlay().root(), "AccessPoint"));
}

TEST_F(ServicesOverlayTest, TheSheetTakesEveryTouchWhileUp) {
    auto shell = startShell("prompt");
    frames(*shell, 1);
    // The scene is 750 × 1334 around (0, 0). The first point is near the middle and the second
    // lies 5 and 7 points inside the bottom left corner (-375, -667), so the sheet must claim the
    // screen out to its edges.
    EXPECT_TRUE(shell->overlay().wouldTake({0, 100}));
    EXPECT_TRUE(shell->overlay().wouldTake({-370, -660}));
    // A touch on the dimmed game does nothing to the sheet.
    shell->touch(scene::TouchPhase::Began, 3, {0, 100});
    shell->touch(scene::TouchPhase::Ended, 3, {0, 100});
    EXPECT_TRUE(shell->overlay().isSheetShown());
}

TEST_F(ServicesOverlayTest, ARefusedSignInShowsNoAccessPoint) {
    ConsoleCapture console;
    auto shell = startShell("refused");
    frames(*shell, 1);
    EXPECT_EQ(console.text(), "Error authentication to GameCenter: Game services are not available.\n");
    // This point is 35 and 37 points in from the top left corner (-375, 667), the area where a
    // signed-in player has the access point. Without one, a touch there must go to the game.
    EXPECT_FALSE(shell->overlay().wouldTake({-340, 630}));
    EXPECT_FALSE(findVisibleNode(shell->overlay().root(), "AccessPoint"));
}

TEST_F(ServicesOverlayTest, TheAccessPointStandsInTheTopLeadingCorner) {
    auto shell = startShell("local");
    frames(*shell, 1);
    const auto accessPoint = findVisibleNode(shell->overlay().root(), "AccessPoint");
    ASSERT_TRUE(accessPoint);
    // The phone viewport shows the whole 750 × 1334 scene: the corner is (-375, 667).
    const Point at = scenePosition(*accessPoint);
    // The bounds keep the node within 125 points of the left edge (-375 + 125 = -250) and 127 of
    // the top edge (667 - 127 = 540).
    EXPECT_LT(at.x, -250);
    EXPECT_GT(at.y, 540);
    EXPECT_TRUE(findVisibleNode(shell->overlay().root(), "AccessPointHighlight")) << "highlights are on";
    EXPECT_FALSE(shell->overlay().wouldTake({0, 0})) << "the rest of the screen is the game's";

    scene::DrawList list;
    shell->buildDrawList(list);
    ASSERT_EQ(list.layers.size(), 1u);
    const auto& commands = list.layers[0].commands;
    ASSERT_GE(commands.size(), 2u);
    // The overlays are drawn last, on top: the access point (its name last), then the speaker icon
    // and, on the title, the Settings button (its box and its caption).
    const auto speaker = std::find_if(commands.begin(), commands.end(), [](const scene::DrawCommand& command) {
        return command.texture.name() == "speaker-on";
    });
    ASSERT_NE(speaker, commands.end());
    EXPECT_EQ(std::prev(speaker)->kind, scene::DrawCommand::Kind::Label);
    // Speaker, button box and caption are the last three commands, so the distance from the
    // speaker to the end is 3. Anything drawn after them, or between them, breaks the count.
    EXPECT_EQ(commands.end() - speaker, 3);
    EXPECT_EQ(commands.back().text, "Settings");
}

// The achievements panel covers the game: with it open, play must wait as under the pause card
// (eggs fell and strikes mounted behind it), and go on where it was once it is closed.
TEST_F(ServicesOverlayTest, TheDashboardHoldsPlayWhileItIsOpen) {
    auto shell = startShell("local");
    frames(*shell, 1);
    const double before = shell->view().currentTime();
    ASSERT_TRUE(tapOverlay(*shell, "AccessPoint"));
    ASSERT_TRUE(shell->overlay().isDashboardOpen());
    frames(*shell, 600);
    // Exact equality is meant: even one frame of 1/60 let through would move the clock.
    EXPECT_EQ(shell->view().currentTime(), before) << "no game time passes while the panel is open";
    ASSERT_TRUE(tapOverlay(*shell, "Done"));
    frames(*shell, 60);
    // Sixty frames after closing add one second. A result near before + 11 would mean that the ten
    // held seconds were caught up. The tolerance only covers the rounding of sixty additions.
    EXPECT_NEAR(shell->view().currentTime(), before + 1.0, 1e-6);
}

TEST_F(ServicesOverlayTest, TheDashboardListsTheNineAchievementsAndTheBestScore) {
    // The record is saved before the shell starts, so the panel's contents must come from the file
    // and not from play in this run.
    services::GameServicesRecord record;
    record.addAchievement("0004", 100.0);
    record.addScore("nestovo_001", 12, 0);
    ASSERT_TRUE(record.save(dir() / "data" / services::GameServicesRecord::kFileName));

    auto shell = startShell("local");
    frames(*shell, 1);
    ASSERT_TRUE(tapOverlay(*shell, "AccessPoint"));
    ASSERT_TRUE(shell->overlay().isDashboardOpen());

    // Only 0004 was recorded, at 100 percent, so it alone reads Earned; the eight without an entry
    // read Locked.
    const struct {
        const char* id;
        const char* name;
        const char* status;
    } rows[] = {
        {"0001", "Red-winged blackbird", "Locked"}, {"0002", "Black-capped chickadee", "Locked"},
        {"0003", "Steller\u2019s jay", "Locked"},   {"0004", "Northern cardinal", "Earned"},
        {"0005", "Common flicker", "Locked"},       {"0006", "Monk parakeet", "Locked"},
        {"0007", "Pine warbler", "Locked"},         {"0008", "Scissor-tailed flycatcher", "Locked"},
        {"0009", "Purple finch", "Locked"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(text(*shell, std::string("Dashboard/Achievement-") + row.id + "/Name"), row.name);
        EXPECT_EQ(text(*shell, std::string("Dashboard/Achievement-") + row.id + "/Status"), row.status);
    }
    EXPECT_FALSE(shell->overlay().root().findDescendant("Achievement-0000"));
    EXPECT_EQ(text(*shell, "Dashboard/BestScore"), "Best score: 12");
}

// Done and SignOut both close the panel, but only SignOut ends the sign-in. The services are read
// straight after each tap, while the access point's node is checked a frame later.
TEST_F(ServicesOverlayTest, ClosingTheDashboardReReadsTheSignIn) {
    auto shell = startShell("local");
    frames(*shell, 1);
    ASSERT_TRUE(tapOverlay(*shell, "AccessPoint"));
    ASSERT_TRUE(tapOverlay(*shell, "Done"));
    EXPECT_FALSE(shell->overlay().isDashboardOpen());
    EXPECT_TRUE(shell->services().gameServices().enabled());
    EXPECT_TRUE(shell->services().accessPoint().active);

    ASSERT_TRUE(tapOverlay(*shell, "AccessPoint"));
    ASSERT_TRUE(tapOverlay(*shell, "SignOut"));
    EXPECT_FALSE(shell->overlay().isDashboardOpen());
    EXPECT_FALSE(shell->services().gameServices().enabled());
    EXPECT_FALSE(shell->services().accessPoint().active);
    frames(*shell, 1);
    EXPECT_FALSE(findVisibleNode(shell->overlay().root(), "AccessPoint"));
}

TEST_F(ServicesOverlayTest, AButtonActsOnlyWhenTheTouchEndsOnIt) {
    auto shell = startShell("local");
    frames(*shell, 1);
    const Point at = scenePosition(*findVisibleNode(shell->overlay().root(), "AccessPoint"));
    shell->touch(scene::TouchPhase::Began, 4, at);
    // The finger leaves the button for the middle of the screen before lifting. All three phases
    // share the number 4, so this is one touch that began on the button and ended off it.
    shell->touch(scene::TouchPhase::Moved, 4, {0, 0});
    shell->touch(scene::TouchPhase::Ended, 4, {0, 0});
    EXPECT_FALSE(shell->overlay().isDashboardOpen());
}

TEST_F(ServicesOverlayTest, FailingSavesShowADiscreetNoticeThatTakesNoTouches) {
    auto shell = startShell("local");
    frames(*shell, 1);
    EXPECT_FALSE(findVisibleNode(shell->overlay().root(), "Notice"));

    // A data directory below a plain file can never be made: the next save fails.
    std::ofstream(dir() / "file") << "x";
    const services::Documents unmakeable(dir() / "file" / "data");
    // This game is separate from the shell's own, but it reports to the shell's save status, which
    // is how its failed save reaches the overlay.
    state::Game game(
        state::SaveStore{&unmakeable, &writer(), &shell->services().saveStatus(), &shell->services().damagedFiles()});
    game.stack.days = 2;
    game.save();
    frames(*shell, 1);
    const auto notice = findVisibleNode(shell->overlay().root(), "Notice");
    ASSERT_TRUE(notice);
    EXPECT_EQ(text(*shell, "Notice/NoticeText"), "Progress is not being saved");
    // Asked at the notice's own position, so a touch on the text itself still goes to the game.
    EXPECT_FALSE(shell->overlay().wouldTake(scenePosition(*notice)));

    // With the plain file gone the directory can be made, so the same game's next save succeeds
    // and the notice leaves after one frame.
    std::filesystem::remove(dir() / "file");
    game.save();
    frames(*shell, 1);
    EXPECT_FALSE(findVisibleNode(shell->overlay().root(), "Notice"));
}

}  // namespace
}  // namespace nestovo::app
