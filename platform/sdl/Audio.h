#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/scene/AudioOutput.h"

struct Mix_Chunk;

namespace nestovo::sdl {

/// The game's sound output through SDL_mixer: every cue gets its own mixing channel, so many
/// overlap and starting one never waits (when all channels are busy the oldest cue gives way).
/// Sounds are decoded once, on first use, from the resource bundle. Without an audio device it
/// writes one console line and stays silent. Mute (the M key) silences every sound, playing or
/// still to come, until unmuted.
class Audio : public scene::AudioOutput {
public:
    using SoundLocator = std::function<std::optional<std::filesystem::path>(std::string_view fileName)>;
    static constexpr int channels = 16;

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

    bool isMuted() const { return muted_; }
    void setMuted(bool muted);
    void toggleMute() { setMuted(!muted_); }
    /// The sound effects' volume, 0 (silent) to 1 (as recorded); mute still silences them.
    void setVolume(double volume);
    double volume() const { return volume_; }

    /// Sounds started on the device since it opened (for tests and the developer overlay).
    int startedCount() const { return started_; }

private:
    Mix_Chunk* chunk(const std::string& soundFileName);
    /// SDL_mixer's channel volume for the mute state and the volume.
    int channelVolume() const;

    SoundLocator sounds_;
    bool open_ = false;
    bool muted_ = false;
    double volume_ = 1.0;
    int started_ = 0;
    std::map<std::string, Mix_Chunk*, std::less<>> chunks_;  // nullptr: known to be missing
};

}  // namespace nestovo::sdl
