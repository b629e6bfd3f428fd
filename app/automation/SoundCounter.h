#pragma once

#include <map>
#include <string>

#include "platform/scene/AudioOutput.h"

namespace nestovo::app {

/// An audio output that plays nothing and counts every sound started, by file name (headless
/// runs); the music channel's one-off sounds are counted with the cues. The mix is kept by the
/// output itself, for `state` to report.
class SoundCounter : public scene::AudioOutput {
public:
    void play(const std::string& soundFileName) override { ++counts_[soundFileName]; }
    void playMusicOnce(const std::string& soundFileName) override { ++counts_[soundFileName]; }
    /// Sounds started so far, by file name ("click.m4a").
    const std::map<std::string, long long>& counts() const { return counts_; }

private:
    std::map<std::string, long long> counts_;
};

}  // namespace nestovo::app
