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

/// The seven cues, each a short mono sound at 44.1 kHz, mastered to one loudness (the title's a
/// little under it) with peaks below −1 dBFS and short fades at both ends.
std::span<const SoundCue> soundCues();

/// Fades the ends (milliseconds) so nothing pops, then brings `samples` to `loudness` (LUFS over
/// the active part, see measure::measureLoudness), holding every peak under `ceiling` (linear).
void finishSound(std::vector<float>& samples, double loudness, float ceiling, float fadeInMs, float fadeOutMs);

}  // namespace nestovo::bake
