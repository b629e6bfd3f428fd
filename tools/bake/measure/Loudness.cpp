#include "tools/bake/measure/Loudness.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <ebur128.h>

namespace nestovo::bake::measure {

namespace {

struct StateDeleter {
    void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
};
using Meter = std::unique_ptr<ebur128_state, StateDeleter>;

/// A mono meter at `sampleRate`. Its windows look back at most 400 ms: libebur128 sets aside
/// memory for a longer window out of all proportion (a third of a gigabyte a second).
Meter meter(int sampleRate) {
    return Meter(ebur128_init(1, static_cast<unsigned long>(sampleRate), EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK));
}

/// libebur128 answers −∞ for silence; the tables print −100.
double finite(double loudness) { return std::isfinite(loudness) ? std::max(loudness, -100.0) : -100.0; }

double toDb(double linear) { return linear > 0 ? 20.0 * std::log10(linear) : -100.0; }

/// BS.1770's loudness of a mean square, and back.
double power(double loudness) { return std::isfinite(loudness) ? std::pow(10.0, (loudness + 0.691) / 10.0) : 0.0; }
double loudnessOf(double meanSquare) { return meanSquare > 0 ? -0.691 + 10.0 * std::log10(meanSquare) : -HUGE_VAL; }

}  // namespace

CueLoudness measureLoudness(const std::vector<float>& samples, int sampleRate) {
    CueLoudness result;
    if (samples.empty() || sampleRate <= 0 || sampleRate % 100 != 0) return result;
    const std::size_t block = static_cast<std::size_t>(sampleRate) / 100;  // 10 ms
    const std::size_t blocks = (samples.size() + block - 1) / block;

    // One pass in 10 ms steps: each block's own loudness, then the whole sound's gated figure
    // and peaks, then the momentary loudness on into 400 ms of silence past the end.
    Meter whole = meter(sampleRate);
    if (!whole) return result;
    std::vector<double> blockLoudness(blocks, -HUGE_VAL);
    double momentary = -HUGE_VAL;
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::size_t from = b * block, count = std::min(block, samples.size() - from);
        ebur128_add_frames_float(whole.get(), samples.data() + from, count);
        ebur128_loudness_window(whole.get(), 10, &blockLoudness[b]);
        double now = -HUGE_VAL;
        ebur128_loudness_momentary(whole.get(), &now);
        momentary = std::max(momentary, now);
    }
    double integrated = -HUGE_VAL, truePeak = 0, samplePeak = 0;
    ebur128_loudness_global(whole.get(), &integrated);
    ebur128_true_peak(whole.get(), 0, &truePeak);
    ebur128_sample_peak(whole.get(), 0, &samplePeak);
    const std::vector<float> quiet(block, 0.0f);
    for (int b = 0; b < 39; ++b) {
        ebur128_add_frames_float(whole.get(), quiet.data(), block);
        double now = -HUGE_VAL;
        ebur128_loudness_momentary(whole.get(), &now);
        momentary = std::max(momentary, now);
    }
    result.integrated = finite(integrated);
    result.truePeak = toDb(truePeak);
    result.peak = toDb(samplePeak);
    result.momentaryMax = finite(momentary);

    const double loudest = *std::max_element(blockLoudness.begin(), blockLoudness.end());
    if (!std::isfinite(loudest)) return result;
    std::size_t first = blocks, last = 0;
    for (std::size_t b = 0; b < blocks; ++b)
        if (blockLoudness[b] >= loudest - 30.0) {
            first = std::min(first, b);
            last = b;
        }
    // The active part's loudness: the mean square of its 10 ms blocks.
    double sum = 0;
    for (std::size_t b = first; b <= last; ++b) sum += power(blockLoudness[b]);
    result.active = finite(loudnessOf(sum / static_cast<double>(last + 1 - first)));
    const std::size_t to = std::min((last + 1) * block, samples.size());
    result.activeStart = static_cast<double>(first * block) / sampleRate;
    result.activeEnd = static_cast<double>(to) / sampleRate;
    return result;
}

}  // namespace nestovo::bake::measure
