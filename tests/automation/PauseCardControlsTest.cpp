#include "AutomationTestSupport.h"
#include "app/PauseCard.h"
#include "app/Shell.h"
#include "app/automation/AutomationQueries.h"
#include "platform/scene/LabelNode.h"
#include "platform/scene/SpriteNode.h"

namespace nestovo::app {
namespace {

// The pause card's controls that depend on where the game runs: the pause button a touch screen
// needs (it has no Esc or P), and a card without Quit (a web page cannot close itself).
class PauseCardControlsTest : public testing::AutomationTest {
protected:
    std::unique_ptr<Shell> startShell() {
        auto shell = std::make_unique<Shell>(fixtureOptions(), writer());
        EXPECT_TRUE(shell->start());
        return shell;
    }
    /// Taps the card's node `name` where a finger would; false when it is not visible.
    static bool tapCard(Shell& shell, const std::string& name) {
        // The node is looked up at each tap, so the touch lands where the card has it now. Both
        // phases use touch 3 and the same point, which makes one complete tap.
        const auto node = findVisibleNode(shell.pauseCard().root(), name);
        if (!node) return false;
        const Point at = scenePosition(*node);
        shell.touch(scene::TouchPhase::Began, 3, at);
        shell.touch(scene::TouchPhase::Ended, 3, at);
        return true;
    }
    static bool visible(Shell& shell, const std::string& name) {
        return findVisibleNode(shell.pauseCard().root(), name) != nullptr;
    }
};

TEST_F(PauseCardControlsTest, APauseButtonBesideTheSpeakerPausesWhereOffered) {
    auto shell = startShell();
    EXPECT_FALSE(visible(*shell, "PauseButton")) << "a keyboard pauses: no button unless offered";

    shell->pauseCard().setOffersPauseButton(true);
    ASSERT_TRUE(visible(*shell, "PauseButton"));
    const Point pause = scenePosition(*findVisibleNode(shell->pauseCard().root(), "PauseButton"));
    const Point speaker = scenePosition(*findVisibleNode(shell->pauseCard().root(), "Speaker"));
    EXPECT_DOUBLE_EQ(pause.y, speaker.y) << "in the same corner row";
    // The pointer is borrowed: the card's tree has to keep the node while the button is measured.
    const auto* button =
        dynamic_cast<const scene::SpriteNode*>(findVisibleNode(shell->pauseCard().root(), "PauseButton").get());
    ASSERT_NE(button, nullptr);
    // The two positions must lie farther apart than the button's drawn width, its size times its
    // scale: 100 wide at scale 0.5 needs more than 50.
    EXPECT_GT(speaker.x - pause.x, button->size().width * button->xScale()) << "beside the speaker, not on it";

    ASSERT_TRUE(tapCard(*shell, "PauseButton"));
    EXPECT_TRUE(shell->isPaused());
    EXPECT_TRUE(visible(*shell, "Resume"));
    EXPECT_FALSE(visible(*shell, "PauseButton")) << "the card's Resume stands in for it";
    EXPECT_FALSE(shell->isMuted()) << "a tap on the pause button is not one on the speaker";

    ASSERT_TRUE(tapCard(*shell, "Resume"));
    EXPECT_FALSE(shell->isPaused());
    EXPECT_TRUE(visible(*shell, "PauseButton"));

    shell->pauseCard().setOffersPauseButton(false);
    EXPECT_FALSE(visible(*shell, "PauseButton"));
}

TEST_F(PauseCardControlsTest, ACardWithoutQuitCannotEndTheGame) {
    auto shell = startShell();
    shell->key(Shell::Key::Escape);
    ASSERT_TRUE(visible(*shell, "Quit"));
    // Read while Quit is still visible; once it is withdrawn the lookup gives null and there would
    // be no position to touch.
    const Point quit = scenePosition(*findVisibleNode(shell->pauseCard().root(), "Quit"));

    shell->pauseCard().setOffersQuit(false);
    EXPECT_FALSE(visible(*shell, "Quit"));
    ASSERT_TRUE(visible(*shell, "Fullscreen"));
    const Point fullscreen = scenePosition(*findVisibleNode(shell->pauseCard().root(), "Fullscreen"));
    const Point resume = scenePosition(*findVisibleNode(shell->pauseCard().root(), "Resume"));
    const Point mute = scenePosition(*findVisibleNode(shell->pauseCard().root(), "Mute"));
    // With Resume at 100 and Mute at 300 this expects 200; the tolerance absorbs rounding.
    EXPECT_NEAR(fullscreen.x, (resume.x + mute.x) / 2, 1e-6) << "alone in its row, in the middle";

    // Where Quit stood, a touch finds nothing to press.
    shell->touch(scene::TouchPhase::Began, 4, quit);
    shell->touch(scene::TouchPhase::Ended, 4, quit);
    EXPECT_FALSE(shell->quitRequested());
    EXPECT_TRUE(shell->isPaused());
}

// Fullscreen said "Fullscreen" while the window was fullscreen: the button names where it goes.
TEST_F(PauseCardControlsTest, TheFullscreenButtonSaysWindowWhileFullscreen) {
    auto shell = startShell();
    bool fullscreen = false;
    shell->setWindowCommands({{}, [&] { fullscreen = !fullscreen; }, {}, [&] { return fullscreen; }});
    shell->key(Shell::Key::Escape);
    const auto caption = [&] {
        const auto label =
            std::dynamic_pointer_cast<scene::LabelNode>(shell->pauseCard().root().findDescendant("FullscreenText"));
        return label ? label->text() : std::string("<none>");
    };
    EXPECT_EQ(caption(), "Fullscreen");
    ASSERT_TRUE(tapCard(*shell, "Fullscreen"));
    EXPECT_EQ(caption(), "Window");
    ASSERT_TRUE(tapCard(*shell, "Fullscreen"));
    EXPECT_EQ(caption(), "Fullscreen");
}

}  // namespace
}  // namespace nestovo::app
