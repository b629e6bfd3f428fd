/*
 * Plays sound files by name through SDL_mixer, staying silent until open() has succeeded. play()
 * gets the decoded sound from chunk(), whose cache owns it until destruction. Mute and volume are
 * stored even while closed, and channelVolume() folds both into the one level applied to the
 * channels.
 */
#include "platform/sdl/Audio.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/core/Console.h"

namespace nestovo::sdl {

Audio::Audio(SoundLocator sounds) : sounds_(std::move(sounds)) {}

Audio::~Audio() {
    // Chunks are loaded only once the device is open, so an unopened object has nothing to
    // release.
    if (!open_) return;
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
        // Balances the successful init above, because the destructor skips its own quit while
        // open_ is false.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (!reason.empty()) {
        Console::line("Audio unavailable: " + reason + "; playing silent");
        return false;
    }
    Mix_AllocateChannels(channels);
    // Applies a mute or volume set before opening, when the setters could only store it.
    Mix_Volume(-1, channelVolume());
    open_ = true;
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
    int channel = Mix_PlayChannel(-1, sound, 0);
    if (channel < 0) {
        // Every channel is busy: the oldest cue gives way rather than the new one waiting.
        const int oldest = Mix_GroupOldest(-1);
        // If the busy channels have just finished, none is found and this cue is dropped.
        if (oldest >= 0) {
            Mix_HaltChannel(oldest);
            channel = Mix_PlayChannel(oldest, sound, 0);
        }
    }
    if (channel >= 0) {
        Mix_Volume(channel, channelVolume());
        ++started_;
    }
}

void Audio::setMuted(bool muted) {
    muted_ = muted;
    if (open_) Mix_Volume(-1, channelVolume());
}

void Audio::setVolume(double volume) {
    volume_ = std::clamp(volume, 0.0, 1.0);
    if (open_) Mix_Volume(-1, channelVolume());
}

// With SDL_mixer's maximum of 128, volume 0.3 gives 38.4, rounded to 38. Mute leaves volume_
// untouched, so unmuting restores it.
int Audio::channelVolume() const { return muted_ ? 0 : static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)); }

}  // namespace nestovo::sdl
