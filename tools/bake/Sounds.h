#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace nestovo::bake {

/// One sound cue of the bundle: its stem ("click" for "click.m4a") and its synthesiser.
struct SoundCue {
    std::string_view stem;
    std::vector<float> (*synthesise)();
};

/// The seven cues, each a short mono sound at 44.1 kHz, normalised to about −1 dBFS with short
/// fades at both ends.
std::span<const SoundCue> soundCues();

/// Brings `samples` to a peak of `peak` (linear) and fades the ends (milliseconds) so nothing pops.
void finishSound(std::vector<float>& samples, float peak, float fadeInMs, float fadeOutMs);

}  // namespace nestovo::bake
