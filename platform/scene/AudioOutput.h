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

    /// The program-wide output; a silent one until something is installed.
    static AudioOutput& shared();
    /// Installs the program-wide output (not owned); nullptr restores the silent one.
    static void setShared(AudioOutput* output);
};

}  // namespace nestovo::scene
