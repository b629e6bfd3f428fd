// The keyboard from the title to the end: every card's buttons in reach of Tab, the arrows,
// Enter and Space, the ring that shows which, and Esc to back out, on the game's own bundle.
#include <string>
#include <vector>

#include "AutomationTestSupport.h"
#include "app/CardFocus.h"
#include "app/ServicesOverlay.h"
#include "app/Shell.h"
#include "app/automation/AutomationQueries.h"
#include "platform/scene/LabelNode.h"
#include "scenes/level/LevelScene.h"
#include "scenes/title/GameScene.h"
#include "tests/level/LevelSceneProbe.h"

namespace nestovo::app {
namespace {

using Key = Shell::Key;

class KeyboardCardsTest : public testing::AutomationTest {
protected:
    std::unique_ptr<Shell> titleShell(const std::string& gameCenter = "off") {
        Options options = fixtureOptions();
        options.bundleDir = testing::kBuildBundle.string();
        options.gameCenter = gameCenter;
        auto shell = std::make_unique<Shell>(options, writer());
        EXPECT_TRUE(shell->start());
        return shell;
    }
    static void wait(Shell& shell, double seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) shell.advance(1.0 / 60.0);
    }
    // Presses `keys` in turn; the button in focus after the last one.
    static std::string press(Shell& shell, std::initializer_list<Key> keys) {
        for (const Key key : keys) shell.key(key);
        return shell.focusedButton();
    }
    static bool ringShown(Shell& shell) {
        scene::DrawList list;
        shell.buildDrawList(list);
        const auto ring = shell.cardFocus().root().findDescendant("CardFocusRing");
        return ring && isVisible(*ring);
    }
};

TEST_F(KeyboardCardsTest, EnterOrSpaceStartsFromTheTitle) {
    for (const Key key : {Key::Enter, Key::Space}) {
        auto shell = titleShell();
        wait(*shell, 0.5);
        EXPECT_EQ(shell->focusCard(), "title");
        shell->key(key);
        wait(*shell, 5);
        EXPECT_TRUE(dynamic_cast<level::LevelScene*>(shell->view().scene())) << "as a touch on Start does";
    }
}

TEST_F(KeyboardCardsTest, TabAndTheArrowsMoveARingOverTheTitlesButtons) {
    auto shell = titleShell();
    wait(*shell, 13);  // the reset button has come in
    EXPECT_FALSE(ringShown(*shell)) << "no ring before a key asks for one";
    EXPECT_EQ(press(*shell, {Key::Tab}), "Start") << "the first step lands on the main button";
    EXPECT_TRUE(ringShown(*shell));
    EXPECT_EQ(press(*shell, {Key::Right}), "Reset");
    EXPECT_EQ(press(*shell, {Key::Down}), "AccessPoint") << "round the card";
    EXPECT_EQ(press(*shell, {Key::Tab}), "TitleSettings");
    EXPECT_EQ(press(*shell, {Key::Up, Key::Left}), "Reset");
    EXPECT_EQ(press(*shell, {Key::Left}), "Start");
    // The ring frames the button in focus.
    const auto ring = shell->cardFocus().root().findDescendant("CardFocusRing");
    const auto start = shell->view().scene()->childNodeWithName("Start");
    EXPECT_NEAR(scenePosition(*ring).x, scenePosition(*start).x, 1.0);

    // The reset's question: Enter asks, Esc takes it back, Enter twice erases.
    auto* title = dynamic_cast<title::GameScene*>(shell->view().scene());
    ASSERT_NE(title, nullptr);
    press(*shell, {Key::Right, Key::Enter});
    EXPECT_TRUE(title->confirmingReset());
    shell->key(Key::Escape);
    EXPECT_FALSE(title->confirmingReset());
    EXPECT_FALSE(shell->isPaused()) << "Esc took the question back rather than pause";
    EXPECT_EQ(shell->focusedButton(), "Reset");
    press(*shell, {Key::Enter, Key::Enter});
    EXPECT_TRUE(title->resetSelected());
}

TEST_F(KeyboardCardsTest, TheSettingsAndPauseCardsAreWorkedByKeys) {
    auto shell = titleShell();
    wait(*shell, 1);
    EXPECT_EQ(press(*shell, {Key::Tab, Key::Left}), "TitleSettings");
    shell->key(Key::Enter);
    ASSERT_TRUE(shell->settingsShown());
    EXPECT_EQ(shell->focusCard(), "settings");
    EXPECT_EQ(shell->focusedButton(), "") << "a new card starts with nothing in focus";
    EXPECT_EQ(press(*shell, {Key::Tab}), "SettingsDone");
    EXPECT_EQ(press(*shell, {Key::Tab}), "VolumeDown");
    shell->key(Key::Space);
    EXPECT_EQ(shell->playerSettings().effectsVolume, 90);
    EXPECT_EQ(press(*shell, {Key::Right, Key::Right, Key::Right, Key::Right}), "Relaxed");
    shell->key(Key::Enter);
    EXPECT_TRUE(shell->playerSettings().relaxed);
    shell->key(Key::Escape);
    EXPECT_FALSE(shell->settingsShown());
    EXPECT_EQ(shell->focusCard(), "title");

    shell->key(Key::P);
    EXPECT_EQ(shell->focusCard(), "pause");
    EXPECT_EQ(press(*shell, {Key::Tab, Key::Right}), "Mute");
    shell->key(Key::Enter);
    EXPECT_TRUE(shell->isMuted());
    EXPECT_EQ(press(*shell, {Key::Right, Key::Right, Key::Right}), "Settings");
    shell->key(Key::Enter);
    EXPECT_TRUE(shell->settingsShown()) << "from the pause card too";
    shell->key(Key::Escape);
    EXPECT_TRUE(shell->isPaused());
    shell->key(Key::Enter);  // nothing in focus: the main button, Resume
    EXPECT_FALSE(shell->isPaused());
}

TEST_F(KeyboardCardsTest, TheDashboardIsReachedAndLeftByKeysAndHoldsPlay) {
    auto shell = titleShell("local");
    wait(*shell, 1);
    EXPECT_EQ(press(*shell, {Key::Tab, Key::Left, Key::Left}), "AccessPoint");
    shell->key(Key::Enter);
    ASSERT_TRUE(shell->overlay().isDashboardOpen());
    EXPECT_EQ(shell->focusCard(), "dashboard");
    EXPECT_EQ(press(*shell, {Key::Tab}), "Done");
    EXPECT_EQ(press(*shell, {Key::Tab}), "SignOut");
    shell->key(Key::Escape);
    EXPECT_FALSE(shell->overlay().isDashboardOpen()) << "Esc backs out as Done does";
    EXPECT_FALSE(shell->isPaused());
    EXPECT_TRUE(shell->services().gameServices().enabled()) << "not signed out";

    // The headless state says play is held while the panel is up.
    const Run result = run("wait 1\ntap AccessPoint\nstate\nkey esc\nstate\n",
                           "--bundle '" + testing::kBuildBundle.string() + "' --game-center local --seed 3");
    const auto answers = result.answers();
    ASSERT_EQ(answers.size(), 5u);
    EXPECT_EQ(answers[2]["paused"], true);
    EXPECT_EQ(answers[3]["card"], "title");
    EXPECT_EQ(answers[4]["paused"], false);
}

TEST_F(KeyboardCardsTest, TheGameEndPageIsClosedByEnterOrSpace) {
    for (const Key key : {Key::Enter, Key::Space}) {
        auto shell = titleShell();
        shell->key(Key::Enter);
        wait(*shell, 8);
        auto& scene = dynamic_cast<level::LevelScene&>(*shell->view().scene());
        shell->key(Key::Enter);  // the start label
        ASSERT_TRUE(scene.snapshot().loopStarted);
        level::probe(scene).game().stack.journalTextures = {"jay", "dove"};
        level::probe(scene).addStrikes(6);
        level::probe(scene).dayStep();
        wait(*shell, 0.5);  // still fading in
        EXPECT_EQ(shell->focusCard(), "gameEnd");
        EXPECT_EQ(press(*shell, {Key::Tab}), "PlayOn");
        shell->key(key);
        wait(*shell, 3);
        EXPECT_TRUE(scene.snapshot().journal.empty());
        EXPECT_EQ(scene.snapshot().gameOver.alpha, 0.0);
        EXPECT_EQ(shell->focusCard(), "") << "back in play, the keys turn the tower again";
    }
}

}  // namespace
}  // namespace nestovo::app
