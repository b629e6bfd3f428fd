/*
 * Builds Game objects without loading or saving and checks what construction alone settles. The
 * audio answer comes from audioAllowedBy, which questions an audio session and hands the result to
 * the Game's constructor; the tests steer it through the session's two flags. Console text is
 * captured around construction, since a refused category shows up only there.
 */
#include <gtest/gtest.h>

#include "TempDocuments.h"
#include "platform/core/Console.h"
#include "platform/core/MainQueue.h"
#include "platform/services/AudioSession.h"
#include "platform/services/ServicesHub.h"
#include "state/Game.h"

namespace nestovo::state {
namespace {

class GameConstruction : public ::testing::Test {
protected:
    services::SettingsAudioSession session;
    services::DocumentWriter writer;
    const services::Documents documents{"unused"};
    services::SaveStatus status;
    services::DamagedFiles damaged;
    // Holds the addresses of the members above, so it is declared last and destroyed before them.
    const SaveStore store{&documents, &writer, &status, &damaged};  // never written here
};

TEST_F(GameConstruction, StartsFromTheDefaults) {
    // Capture starts before the Game is built, so the empty text at the end covers the constructor
    // too.
    ConsoleCapture console;
    const Game game(store);
    EXPECT_TRUE(game.allowsAudio);
    EXPECT_EQ(game.lengthOfDay, 12);
    EXPECT_TRUE(game.achievementIDs.empty());
    EXPECT_EQ(game.stack.currentScene, "LevelOne");
    EXPECT_EQ(console.text(), "");
}

TEST_F(GameConstruction, AudioSessionDecidesAllowsAudio) {
    struct Case {
        bool refuseCategory;
        bool silenceHint;
        bool allowsAudio;
        const char* console;
    };
    // In all four rows allowsAudio is the opposite of silenceHint; refusing the category only adds
    // the message. The third row shows that a refusal alone does not mute the game.
    const Case cases[] = {
        {false, false, true, ""},
        {false, true, false, ""},
        {true, false, true, "Could not set audio session\n"},
        // The hint is read even when the category was refused.
        {true, true, false, "Could not set audio session\n"},
    };
    for (const auto& c : cases) {
        session.refuseCategory = c.refuseCategory;
        session.silenceHint = c.silenceHint;
        // A new capture for each row keeps one row's message out of the next row's comparison.
        ConsoleCapture console;
        const Game game(store, audioAllowedBy(session));
        EXPECT_EQ(game.allowsAudio, c.allowsAudio);
        EXPECT_EQ(console.text(), c.console);
    }
}

TEST_F(GameConstruction, EachNewGameDecidesAgain) {
    session.silenceHint = true;
    const Game during(store, audioAllowedBy(session));
    session.silenceHint = false;
    const Game after(store, audioAllowedBy(session));
    // The hint was cleared after this Game was built, yet its answer stays false: a Game keeps the
    // decision made at construction.
    EXPECT_FALSE(during.allowsAudio);
    EXPECT_TRUE(after.allowsAudio);
}

TEST_F(GameConstruction, TheServicesSessionIsDrivenByItsSettingsUntilAnotherIsInstalled) {
    MainQueue queue;
    services::ServicesHub hub(queue, writer);
    hub.audioSettings().silenceHint = true;
    EXPECT_FALSE(audioAllowedBy(hub.audioSession()));
    hub.audioSettings().silenceHint = false;
    EXPECT_TRUE(audioAllowedBy(hub.audioSession()));
    // The hub's own settings were just left allowing audio, so a refusal after the install can
    // come only from this session.
    session.silenceHint = true;
    hub.installAudioSession(&session);
    EXPECT_FALSE(audioAllowedBy(hub.audioSession()));
}

}  // namespace
}  // namespace nestovo::state
