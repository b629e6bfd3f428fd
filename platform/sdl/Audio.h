#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/scene/AudioOutput.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace nestovo::sdl {

/// The game's sound output through SDL_mixer: every cue gets its own mixing channel, so many
/// overlap and starting one never waits (when all channels are busy the oldest cue gives way).
/// Cues are decoded once, on first use, from the resource bundle. The music channel streams its
/// bed from the Ogg file (SDL_mixer's music, looping) and plays the layers over it, and the
/// one-off swell, on channels of their own that cues never take; a layer is decoded on its first
/// use. Without an audio device it writes one console line and stays silent. Mute (the M key)
/// silences every sound, cues and music, playing or still to come, until unmuted.
class Audio : public scene::AudioOutput {
public:
    using SoundLocator = std::function<std::optional<std::filesystem::path>(std::string_view fileName)>;
    /// Channels for cues; the music's layers and its one-off sounds have theirs after these.
    static constexpr int channels = 16;
    static constexpr int musicChannels = 4;
    /// A bed that could not be opened is tried again after this many mixes (about a second of
    /// steps): on the web page the music arrives after the title.
    static constexpr int kSetsBetweenBedTries = 60;

    /// Uses the shared resource bundle's sounds unless told otherwise.
    explicit Audio(SoundLocator sounds);
    ~Audio() override;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    /// Opens the audio device. On failure writes "Audio unavailable: <reason>; playing silent"
    /// and returns false; the object then plays nothing.
    bool open();
    bool isOpen() const { return open_; }

    void play(const std::string& soundFileName) override;
    void playMusicOnce(const std::string& soundFileName) override;

    bool isMuted() const { return muted_; }
    void setMuted(bool muted);
    void toggleMute() { setMuted(!muted_); }
    /// The sound effects' volume, 0 (silent) to 1 (as recorded); mute still silences them.
    void setVolume(double volume);
    double volume() const { return volume_; }
    /// The music and ambience volume, 0 to 1, apart from the effects'; mute still silences it.
    void setMusicVolume(double volume);
    double musicVolume() const { return musicVolume_; }
    /// The bed streaming now ("spring.ogg"; empty for none), for tests.
    const std::string& streamingBed() const { return streamingBed_; }

    /// Sounds started on the device since it opened (for tests and the developer overlay).
    int startedCount() const { return started_; }

protected:
    void musicSet(const scene::MusicMix& mix) override;

private:
    Mix_Chunk* chunk(const std::string& soundFileName);
    /// SDL_mixer's channel volume for the mute state and the volume.
    int channelVolume() const;
    /// SDL_mixer's volume for a music stream at `level` (0–1), after the music volume and mute.
    int musicVolumeFor(double level) const;
    /// Sets every cue channel's volume.
    void applyCueVolume();
    /// Brings the streams in line with the mix last set, at the current volumes.
    void applyMusic();
    /// Opens and starts the bed the mix names; `report` writes a console line when it cannot.
    void startBed(bool report);
    /// The music channel that plays `layer`, given one on first use; −1 when all are taken.
    int layerChannel(const std::string& layer);

    SoundLocator sounds_;
    bool open_ = false;
    bool muted_ = false;
    double volume_ = 1.0;
    double musicVolume_ = 1.0;
    int started_ = 0;
    _Mix_Music* bed_ = nullptr;
    std::string streamingBed_;
    int setsSinceBedTry_ = 0;
    int appliedBedVolume_ = -1;
    std::map<std::string, int, std::less<>> layerChannels_;  // layer file → its channel
    std::map<std::string, Mix_Chunk*, std::less<>> chunks_;  // nullptr: known to be missing
};

}  // namespace nestovo::sdl
