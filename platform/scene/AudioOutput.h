#pragma once

#include <string>

namespace nestovo::scene {

/// Where play-sound actions send their sounds. The desktop backend plays them; headless runs
/// count them. Starting a sound never waits.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    /// Starts the sound named like "click.m4a"; never blocks, never stops another sound.
    virtual void play(const std::string& soundFileName) = 0;
};

/// Plays nothing: the output of an engine until a real one is installed.
class SilentAudioOutput final : public AudioOutput {
public:
    void play(const std::string&) override {}
};

}  // namespace nestovo::scene
