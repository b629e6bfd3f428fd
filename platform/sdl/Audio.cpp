#include "platform/sdl/Audio.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/core/Console.h"

namespace nestovo::sdl {

namespace {

// Cues take the first channels as one group, so finding a free one (or the oldest) never lands
// on a channel of the music's.
constexpr int kCueGroup = 1;
constexpr int kOnceChannel = Audio::channels + Audio::musicChannels - 1;

}  // namespace

Audio::Audio(SoundLocator sounds) : sounds_(std::move(sounds)) {}

Audio::~Audio() {
    if (!open_) return;
    Mix_HaltMusic();
    if (bed_) Mix_FreeMusic(bed_);
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool Audio::open() {
    if (open_) return true;
    std::string reason;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reason = SDL_GetError();
    } else if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        reason = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (!reason.empty()) {
        Console::line("Audio unavailable: " + reason + "; playing silent");
        return false;
    }
    Mix_AllocateChannels(channels + musicChannels);
    Mix_GroupChannels(0, channels - 1, kCueGroup);
    open_ = true;
    applyCueVolume();
    applyMusic();
    return true;
}

Mix_Chunk* Audio::chunk(const std::string& soundFileName) {
    if (auto it = chunks_.find(soundFileName); it != chunks_.end()) return it->second;
    Mix_Chunk* loaded = nullptr;
    if (const auto path = sounds_(soundFileName)) {
        loaded = Mix_LoadWAV(path->string().c_str());
        if (!loaded) Console::line("Sound could not be read: " + soundFileName + " (" + Mix_GetError() + ")");
    } else {
        Console::line("Sound not found: " + soundFileName);
    }
    // Failures are cached too, so a bad name is looked up and logged once.
    chunks_.emplace(soundFileName, loaded);
    return loaded;
}

void Audio::play(const std::string& soundFileName) {
    if (!open_) return;
    Mix_Chunk* sound = chunk(soundFileName);
    if (!sound) return;
    int channel = Mix_GroupAvailable(kCueGroup);
    if (channel < 0) {
        // Every channel is busy: the oldest cue gives way rather than the new one waiting.
        channel = Mix_GroupOldest(kCueGroup);
        if (channel >= 0) Mix_HaltChannel(channel);
    }
    if (channel >= 0) channel = Mix_PlayChannel(channel, sound, 0);
    if (channel >= 0) {
        Mix_Volume(channel, channelVolume());
        ++started_;
    }
}

void Audio::playMusicOnce(const std::string& soundFileName) {
    if (!open_) return;
    Mix_Chunk* sound = chunk(soundFileName);
    if (!sound) return;
    Mix_Volume(kOnceChannel, musicVolumeFor(1.0));
    Mix_PlayChannel(kOnceChannel, sound, 0);
}

void Audio::setMuted(bool muted) {
    muted_ = muted;
    applyCueVolume();
    applyMusic();
}

void Audio::setVolume(double volume) {
    volume_ = std::clamp(volume, 0.0, 1.0);
    applyCueVolume();
}

void Audio::setMusicVolume(double volume) {
    musicVolume_ = std::clamp(volume, 0.0, 1.0);
    applyMusic();
}

// With SDL_mixer's maximum of 128, volume 0.3 gives 38.4, rounded to 38. Mute leaves volume_
// untouched, so unmuting restores it.
int Audio::channelVolume() const { return muted_ ? 0 : static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)); }

int Audio::musicVolumeFor(double level) const {
    return muted_ ? 0 : static_cast<int>(std::lround(std::clamp(level, 0.0, 1.0) * musicVolume_ * MIX_MAX_VOLUME));
}

void Audio::applyCueVolume() {
    if (!open_) return;
    for (int channel = 0; channel < channels; ++channel) Mix_Volume(channel, channelVolume());
}

void Audio::musicSet(const scene::MusicMix&) { applyMusic(); }

void Audio::startBed(bool report) {
    setsSinceBedTry_ = 0;
    const std::string& name = music().bed;
    if (const auto path = sounds_(name)) {
        bed_ = Mix_LoadMUS(path->string().c_str());
        if (!bed_ && report) Console::line("Music could not be read: " + name + " (" + Mix_GetError() + ")");
    } else if (report) {
        Console::line("Music not found: " + name);
    }
    if (!bed_) return;
    appliedBedVolume_ = musicVolumeFor(music().bedLevel);
    Mix_VolumeMusic(appliedBedVolume_);
    Mix_PlayMusic(bed_, -1);
}

int Audio::layerChannel(const std::string& layer) {
    if (auto it = layerChannels_.find(layer); it != layerChannels_.end()) return it->second;
    const int channel = channels + static_cast<int>(layerChannels_.size());
    if (channel >= kOnceChannel) return -1;
    layerChannels_.emplace(layer, channel);
    return channel;
}

void Audio::applyMusic() {
    if (!open_) return;
    const scene::MusicMix& mix = music();
    if (mix.bed != streamingBed_) {
        // The director has faded the old bed out before it names another: nothing is cut.
        if (bed_) {
            Mix_HaltMusic();
            Mix_FreeMusic(bed_);
            bed_ = nullptr;
        }
        streamingBed_ = mix.bed;
        if (!mix.bed.empty()) startBed(true);
    } else if (!bed_ && !mix.bed.empty() && ++setsSinceBedTry_ >= kSetsBetweenBedTries) {
        startBed(false);  // a bed the bundle did not have yet may have come since
    }
    if (bed_) {
        const int volume = musicVolumeFor(mix.bedLevel);
        if (volume != appliedBedVolume_) Mix_VolumeMusic(volume);
        appliedBedVolume_ = volume;
    }
    Mix_Volume(kOnceChannel, musicVolumeFor(1.0));

    for (const auto& [file, channel] : layerChannels_) {
        const std::string& name = file;
        const bool wanted = std::any_of(mix.layers.begin(), mix.layers.end(), [&name](const scene::MusicLayer& l) {
            return l.fileName == name && l.level > 0;
        });
        if (!wanted && Mix_Playing(channel)) Mix_HaltChannel(channel);
    }
    for (const scene::MusicLayer& layer : mix.layers) {
        if (layer.level <= 0) continue;
        const int channel = layerChannel(layer.fileName);
        if (channel < 0) continue;
        Mix_Volume(channel, musicVolumeFor(layer.level));
        if (Mix_Playing(channel)) continue;
        if (Mix_Chunk* sound = chunk(layer.fileName)) Mix_PlayChannel(channel, sound, -1);
    }
}

}  // namespace nestovo::sdl
