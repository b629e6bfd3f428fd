/*
 * Drives Audio through a real SDL_mixer, choosing the audio driver through an environment
 * variable. The fixture saves that variable and fills a temporary bundle with one tone. The
 * variable must be set before open() is called, so each test sets it first. What happened is read
 * back from startedCount(), from the mixer's own channel state, or from captured console text.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <SDL.h>
#include <SDL_mixer.h>

#include "SdlTestSupport.h"
#include "platform/core/Console.h"
#include "platform/scene/Action.h"
#include "platform/scene/View.h"
#include "platform/sdl/Audio.h"

namespace nestovo::sdl {
namespace {

using testing::TempBundle;

// The audio driver comes from the environment (CTest sets the dummy one); each test sets what it
// needs and puts it back.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        // A copy is kept because the pointer getenv returns may stop being valid once a test calls
        // setenv.
        saved_ = driver ? driver : "";
        bundle.addTone("click");
        bundle.reload();
    }
    void TearDown() override {
        if (saved_.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", saved_.c_str(), 1);
    }

    TempBundle bundle;

private:
    std::string saved_;
};

TEST_F(AudioTest, WithoutADeviceWritesOneLineAndStaysSilent) {
    setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
    // Capture begins before open(), as the one expected line reports the failed open; the later
    // calls must add nothing to it.
    ConsoleCapture console;
    Audio audio(bundle.sounds());
    EXPECT_FALSE(audio.open());
    for (int i = 0; i < 5; ++i) audio.play("click.m4a");
    audio.toggleMute();
    audio.play("missing.m4a");
    EXPECT_FALSE(audio.isOpen());
    EXPECT_EQ(audio.startedCount(), 0);
    const std::string text = console.text();
    EXPECT_EQ(text.rfind("Audio unavailable: ", 0), 0u) << text;
    EXPECT_NE(text.find("; playing silent\n"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

TEST_F(AudioTest, ManyCuesOverlapWithoutWaiting) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Audio audio(bundle.sounds());
    ASSERT_TRUE(audio.open());
    // More cues at once than channels: the oldest give way, none is refused.
    for (int i = 0; i < Audio::channels + 8; ++i) audio.play("click.m4a");
    EXPECT_EQ(audio.startedCount(), Audio::channels + 8);
    // With -1, Mix_Playing counts the busy channels. All 8 extra cues counted as started, yet no
    // more than Audio::channels still sound.
    EXPECT_EQ(Mix_Playing(-1), Audio::channels);
}

TEST_F(AudioTest, MuteSilencesEverySoundUntilUnmuted) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Audio audio(bundle.sounds());
    ASSERT_TRUE(audio.open());
    audio.play("click.m4a");
    audio.toggleMute();
    EXPECT_TRUE(audio.isMuted());
    audio.play("click.m4a");
    // A volume of -1 only asks for the current value. The second cue was started while muted, so
    // this also shows that a new sound does not bring its channel's volume back.
    for (int channel = 0; channel < Audio::channels; ++channel) EXPECT_EQ(Mix_Volume(channel, -1), 0) << channel;
    audio.toggleMute();
    EXPECT_FALSE(audio.isMuted());
    for (int channel = 0; channel < Audio::channels; ++channel)
        EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME) << channel;
}

TEST_F(AudioTest, UnknownSoundIsReportedOnceAndSkipped) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Audio audio(bundle.sounds());
    ASSERT_TRUE(audio.open());
    ConsoleCapture console;
    audio.play("nothing-here.m4a");
    audio.play("nothing-here.m4a");
    audio.play("../click.m4a");  // names never leave the bundle
    // Three calls give two lines, because the repeated name is reported the first time only.
    EXPECT_EQ(console.text(), "Sound not found: nothing-here.m4a\nSound not found: ../click.m4a\n");
    EXPECT_EQ(audio.startedCount(), 0);
}

TEST_F(AudioTest, PlaysTheSoundsOfTheEngineItIsInstalledIn) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Audio audio(bundle.sounds());
    ASSERT_TRUE(audio.open());
    scene::View view;
    view.engine().setAudio(&audio);
    auto shown = std::make_shared<scene::Scene>();
    view.presentScene(shown);
    shown->runAction(scene::Action::playSound("click.m4a", false));
    // The action is carried out when the view advances, so one frame is stepped before the count
    // is read.
    view.advance(1.0 / 60);
    EXPECT_EQ(audio.startedCount(), 1);
    view.engine().setAudio(nullptr);
    shown->runAction(scene::Action::playSound("click.m4a", false));
    view.advance(1.0 / 60);
    EXPECT_EQ(audio.startedCount(), 1) << "uninstalled: the engine plays silence";
}

}  // namespace
}  // namespace nestovo::sdl
