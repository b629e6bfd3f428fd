#include "tools/bake/Beds.h"

#include <array>
#include <cmath>

#include "tools/bake/Ambience.h"
#include "tools/bake/Theme.h"
#include "tools/bake/Wav.h"
#include "tools/bake/measure/Loudness.h"

namespace nestovo::bake {

namespace {

// The seasons sit 10 dB under the cues; the rain and night layers a few dB under the seasons they
// join, so together they rise by about a decibel. The theme is music, heard on its own at the
// title, and a little louder; the swell sits just under the bongos it accompanies.
constexpr std::array<SoundBed, 8> kBeds{{
    {"title-theme", true, -23.0, theme::titleTheme},
    {"spring", true, -26.0, ambience::spring},
    {"summer", true, -26.0, ambience::summer},
    {"autumn", true, -26.0, ambience::autumn},
    {"winter", true, -26.0, ambience::winter},
    {"rain", true, -28.0, ambience::rain},
    {"night", true, -29.0, ambience::night},
    {"swell", false, -24.0, theme::completionSwell},
}};

}  // namespace

std::span<const SoundBed> soundBeds() { return kBeds; }

std::vector<float> masteredBed(const SoundBed& bed) {
    std::vector<float> samples = bed.synthesise();
    const measure::CueLoudness before = measure::measureLoudness(samples, kSampleRate);
    if (before.integrated <= -99.0) return samples;
    double gainDb = bed.loudness - before.integrated;
    gainDb = std::min(gainDb, kBedTruePeakCeiling - 0.5 - before.truePeak);
    const auto gain = static_cast<float>(std::pow(10.0, gainDb / 20.0));
    for (float& s : samples) s *= gain;
    return samples;
}

}  // namespace nestovo::bake
