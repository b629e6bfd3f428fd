#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace nestovo::bake {

/// One music or ambience file of the bundle: its stem ("spring" for "spring.ogg"), whether the
/// game loops it, the integrated loudness it is mastered to and its synthesiser.
struct SoundBed {
    std::string_view stem;
    bool loops;
    double loudness;  // LUFS, BS.1770 integrated
    std::vector<float> (*synthesise)();
};

/// The true peak no bed may pass (dBTP): the cues sound over them, and Ogg's own ripple adds a
/// little on decoding.
inline constexpr double kBedTruePeakCeiling = -3.0;

/// Every bed, mono at 44.1 kHz: the seasons' ambience, the rain and night layers, the completion
/// swell and (when it is worth hearing) the title's theme. Quieter than the cues (−16 LUFS), so
/// the game's sounds stand out of them.
std::span<const SoundBed> soundBeds();

/// The bed's samples brought to its loudness, lowered further only if a true peak would pass the
/// ceiling.
std::vector<float> masteredBed(const SoundBed& bed);

}  // namespace nestovo::bake
