#pragma once

#include <string>
#include <utility>
#include <vector>

namespace nestovo::scene {

/// One stream over the bed of the music and ambience channel ("rain.ogg") and its level, 0–1.
struct MusicLayer {
    std::string fileName;
    double level = 0;
};

/// What the music and ambience channel sounds like at this moment: a looping bed ("spring.ogg",
/// empty for none) and the looping layers over it, each at a level from 0 (silent) to 1 (as
/// baked), before the player's music volume. Fades are a mix set again and again as they move.
struct MusicMix {
    std::string bed;
    double bedLevel = 0;
    std::vector<MusicLayer> layers;
};

/// Where play-sound actions send their sounds, and where the music director sends its mix. The
/// desktop backend plays them; headless runs count the sounds and report the mix. Starting a
/// sound never waits. The mix outlives the scenes: a scene that comes next reads what plays and
/// fades on from there.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    /// Starts the sound named like "click.m4a"; never blocks, never stops another sound.
    virtual void play(const std::string& soundFileName) = 0;
    /// Starts a sound of the music channel once ("swell.ogg"), heard at the music volume.
    virtual void playMusicOnce(const std::string& soundFileName) { (void)soundFileName; }

    /// Makes `mix` what the music channel plays from now on. A bed or layer not in it stops; one
    /// that was playing goes on where it was, at its new level.
    void setMusic(MusicMix mix) {
        music_ = std::move(mix);
        musicSet(music_);
    }
    /// The mix last set (nothing before the first).
    const MusicMix& music() const { return music_; }

protected:
    /// The backend's turn to make `mix` heard; called at every `setMusic` (every step of a scene),
    /// changed or not, so a backend may also try again what it could not open before (a bed whose
    /// file arrives late, as the web page's music does).
    virtual void musicSet(const MusicMix& mix) { (void)mix; }

private:
    MusicMix music_;
};

/// Plays nothing: the output of an engine until a real one is installed.
class SilentAudioOutput final : public AudioOutput {
public:
    void play(const std::string&) override {}
};

}  // namespace nestovo::scene
