#include "tools/bake/measure/Loudness.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nestovo::bake::measure {

namespace {

/// A second-order filter section, direct form I.
struct Biquad {
    double b0, b1, b2, a1, a2;
    std::vector<double> run(const std::vector<double>& in) const {
        std::vector<double> out(in.size());
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (std::size_t n = 0; n < in.size(); ++n) {
            const double y = b0 * in[n] + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = in[n];
            y2 = y1;
            y1 = y;
            out[n] = y;
        }
        return out;
    }
};

// BS.1770's two stages, given as analogue prototypes so they hold at any sample rate (the
// standard tabulates them at 48 kHz; these reproduce that table).
Biquad highShelf(int rate) {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(std::numbers::pi * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20.0), vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Biquad highPass(int rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(std::numbers::pi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

double toLoudness(double meanSquare) { return meanSquare > 0 ? -0.691 + 10.0 * std::log10(meanSquare) : -100.0; }

}  // namespace

std::vector<double> kWeighted(const std::vector<float>& samples, int sampleRate) {
    const std::vector<double> in(samples.begin(), samples.end());
    return highPass(sampleRate).run(highShelf(sampleRate).run(in));
}

CueLoudness measureLoudness(const std::vector<float>& samples, int sampleRate) {
    CueLoudness result;
    if (samples.empty() || sampleRate <= 0) return result;
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    result.peak = peak > 0 ? 20.0 * std::log10(peak) : -100.0;

    const std::vector<double> weighted = kWeighted(samples, sampleRate);
    // Running sum of squares, so any window's mean is two look-ups.
    std::vector<double> sum(weighted.size() + 1, 0.0);
    for (std::size_t n = 0; n < weighted.size(); ++n) sum[n + 1] = sum[n] + weighted[n] * weighted[n];
    const auto energy = [&](long from, long to) {  // summed over [from, to), zero outside the cue
        const long size = static_cast<long>(weighted.size());
        from = std::clamp(from, 0L, size);
        to = std::clamp(to, 0L, size);
        return to > from ? sum[static_cast<std::size_t>(to)] - sum[static_cast<std::size_t>(from)] : 0.0;
    };

    const long block = std::max(1L, static_cast<long>(sampleRate / 100));  // 10 ms
    const long blocks = (static_cast<long>(weighted.size()) + block - 1) / block;
    double loudest = 0;
    for (long b = 0; b < blocks; ++b) loudest = std::max(loudest, energy(b * block, (b + 1) * block));
    if (loudest <= 0) return result;
    const double floor = loudest * 1e-3;  // 30 dB under the loudest block
    long first = blocks, last = -1;
    for (long b = 0; b < blocks; ++b)
        if (energy(b * block, (b + 1) * block) >= floor) {
            first = std::min(first, b);
            last = b;
        }
    const long from = first * block, to = std::min<long>((last + 1) * block, static_cast<long>(weighted.size()));
    result.active = toLoudness(energy(from, to) / static_cast<double>(to - from));
    result.activeStart = static_cast<double>(from) / sampleRate;
    result.activeEnd = static_cast<double>(to) / sampleRate;

    // 400 ms windows every 10 ms, from the first one ending in the cue to the last one starting in it.
    const long window = static_cast<long>(sampleRate * 0.4);
    double momentary = 0;
    for (long end = block; end - window < static_cast<long>(weighted.size()); end += block)
        momentary = std::max(momentary, energy(end - window, end) / static_cast<double>(window));
    result.momentaryMax = toLoudness(momentary);
    return result;
}

}  // namespace nestovo::bake::measure
