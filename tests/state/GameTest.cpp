#include <gtest/gtest.h>

#include "platform/core/Console.h"
#include "platform/services/AudioSession.h"
#include "state/Game.h"
#include "TempDocuments.h"

namespace nestovo::state {
namespace {

class GameConstruction : public ::testing::Test {
protected:
    void TearDown() override { services::AudioSession::setShared(nullptr); }
    services::SettingsAudioSession session;
};

TEST_F(GameConstruction, StartsFromTheDefaults) {
    services::AudioSession::setShared(&session);
    ConsoleCapture console;
    const Game game;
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
    const Case cases[] = {
        {false, false, true, ""},
        {false, true, false, ""},
        {true, false, true, "Could not set audio session\n"},
        // The hint is read even when the category was refused.
        {true, true, false, "Could not set audio session\n"},
    };
    services::AudioSession::setShared(&session);
    for (const auto& c : cases) {
        session.refuseCategory = c.refuseCategory;
        session.silenceHint = c.silenceHint;
        ConsoleCapture console;
        const Game game;
        EXPECT_EQ(game.allowsAudio, c.allowsAudio);
        EXPECT_EQ(console.text(), c.console);
    }
}

TEST_F(GameConstruction, EachNewGameDecidesAgain) {
    services::AudioSession::setShared(&session);
    session.silenceHint = true;
    const Game during;
    session.silenceHint = false;
    const Game after;
    EXPECT_FALSE(during.allowsAudio);
    EXPECT_TRUE(after.allowsAudio);
}

TEST_F(GameConstruction, DefaultSessionIsDrivenByItsSettings) {
    services::defaultAudioSession().silenceHint = true;
    EXPECT_FALSE(Game().allowsAudio);
    services::defaultAudioSession().silenceHint = false;
    EXPECT_TRUE(Game().allowsAudio);
}

}  // namespace
}  // namespace nestovo::state
