#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include <SDL.h>
#include <SDL_mixer.h>

#include "SdlTestSupport.h"
#include "platform/core/Console.h"
#include "platform/scene/Action.h"
#include "platform/scene/ResourceBundle.h"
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

TEST_F(AudioTest, MusicStreamsItsBedAndLayersBesideTheCues) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    bundle.addTone("spring", 2.0);
    bundle.addTone("rain", 2.0);
    bundle.reload();
    Audio audio(bundle.sounds());
    ASSERT_TRUE(audio.open());
    constexpr int kFirstLayer = Audio::channels;
    audio.setMusic({"spring.ogg", 0.5, {{"rain.ogg", 1.0}}});
    EXPECT_EQ(audio.streamingBed(), "spring.ogg");
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(Mix_Playing(kFirstLayer), 1);
    EXPECT_EQ(Mix_Volume(kFirstLayer, -1), MIX_MAX_VOLUME);
    // A burst of cues takes only the cues' channels: the layer plays on.
    for (int i = 0; i < Audio::channels + 4; ++i) audio.play("click.m4a");
    EXPECT_EQ(Mix_Playing(kFirstLayer), 1);
    EXPECT_EQ(Mix_Playing(-1), Audio::channels + 1);

    struct Step {
        const char* name;
        std::function<void()> change;
        int bedVolume, layerVolume, cueVolume;
    };
    const Step steps[] = {
        {"music at half", [&] { audio.setMusicVolume(0.5); }, MIX_MAX_VOLUME / 4, MIX_MAX_VOLUME / 2, MIX_MAX_VOLUME},
        {"effects apart from it", [&] { audio.setVolume(0.25); }, MIX_MAX_VOLUME / 4, MIX_MAX_VOLUME / 2,
         MIX_MAX_VOLUME / 4},
        {"mute silences both", [&] { audio.setMuted(true); }, 0, 0, 0},
        {"unmuted as before", [&] { audio.setMuted(false); }, MIX_MAX_VOLUME / 4, MIX_MAX_VOLUME / 2,
         MIX_MAX_VOLUME / 4},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_EQ(Mix_VolumeMusic(-1), step.bedVolume);
        EXPECT_EQ(Mix_Volume(kFirstLayer, -1), step.layerVolume);
        EXPECT_EQ(Mix_Volume(0, -1), step.cueVolume);
    }
    audio.setMusic({"spring.ogg", 0.5, {}});
    EXPECT_EQ(Mix_Playing(kFirstLayer), 0) << "a layer left out of the mix stops";
    audio.setMusic({});
    EXPECT_EQ(audio.streamingBed(), "");
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(AudioTest, ABedThatArrivesLateStartsOnceItIsThere) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Audio audio(bundle.sounds());
    ASSERT_TRUE(audio.open());
    ConsoleCapture console;
    audio.setMusic({"summer.ogg", 0.2, {}});
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    bundle.addTone("summer", 2.0);  // the page's music comes after the title
    bundle.reload();
    for (int k = 1; k < Audio::kSetsBetweenBedTries; ++k) audio.setMusic({"summer.ogg", 0.2 + 0.001 * k, {}});
    EXPECT_EQ(Mix_PlayingMusic(), 0) << "tried again too soon";
    audio.setMusic({"summer.ogg", 0.3, {}});
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(console.text(), "Music not found: summer.ogg\n");
}

// The baked beds as the game opens them: SDL_mixer reads the baker's Ogg Vorbis and streams it.
TEST_F(AudioTest, StreamsTheBakedBeds) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const scene::ResourceBundle baked(NESTOVO_BUILD_BUNDLE_DIR);
    Audio audio([&baked](std::string_view name) { return baked.soundPath(name); });
    ASSERT_TRUE(audio.open());
    ConsoleCapture console;
    for (const char* bed : {"title-theme.ogg", "spring.ogg", "summer.ogg", "autumn.ogg", "winter.ogg"}) {
        audio.setMusic({bed, 1.0, {{"night.ogg", 0.5}, {"rain.ogg", 0.5}}});
        EXPECT_EQ(Mix_PlayingMusic(), 1) << bed;
        EXPECT_EQ(Mix_Playing(Audio::channels), 1) << bed;
        EXPECT_EQ(Mix_Playing(Audio::channels + 1), 1) << bed;
    }
    audio.playMusicOnce("swell.ogg");
    EXPECT_EQ(Mix_Playing(Audio::channels + Audio::musicChannels - 1), 1);
    EXPECT_EQ(console.text(), "");
}

}  // namespace
}  // namespace nestovo::sdl
