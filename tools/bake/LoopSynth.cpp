#include "tools/bake/LoopSynth.h"

#include <algorithm>

#include "tools/bake/Canvas.h"
#include "tools/bake/Wav.h"

namespace nestovo::bake::loop {

std::size_t samplesIn(double seconds) { return static_cast<std::size_t>(std::lround(seconds * kSampleRate)); }

double timeOf(std::size_t i) { return static_cast<double>(i) / kSampleRate; }

double noteFrequency(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

double Dice::uniform() {
    // xorshift32: small, fast and the same everywhere.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 24);
}

float loopNoise(std::size_t i, std::size_t length, int seed) {
    return hashNoise(static_cast<int>(i % length), seed) * 2.0f - 1.0f;
}

double loopSwell(std::size_t i, std::size_t length, double cycles, double phase) {
    return 0.5 - 0.5 * std::cos(kTwoPi * (cycles * static_cast<double>(i) / static_cast<double>(length) + phase));
}

Filter::Out Filter::run(float x, double frequency, double q) {
    const double g = std::tan(3.141592653589793 * std::min(frequency, 0.45 * kSampleRate) / kSampleRate);
    const double k = 1.0 / q;
    const double a1 = 1.0 / (1.0 + g * (g + k)), a2 = g * a1, a3 = g * a2;
    const double v3 = x - ic2_;
    const double v1 = a1 * ic1_ + a2 * v3;
    const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    return {static_cast<float>(v2), static_cast<float>(v1), static_cast<float>(x - k * v1 - v2)};
}

void addWrapped(std::vector<float>& loop, std::size_t start, const std::vector<float>& sound, float gain) {
    if (loop.empty()) return;
    for (std::size_t n = 0; n < sound.size(); ++n) loop[(start + n) % loop.size()] += gain * sound[n];
}

void addEcho(std::vector<float>& loop, double seconds, float feedback, float mix, double tone) {
    const std::size_t length = loop.size(), delay = samplesIn(seconds);
    if (length == 0 || delay == 0 || delay >= length) return;
    // The echo line runs around the loop until what comes back round has died away.
    std::vector<float> line(length, 0.0f);
    Filter soften;
    const int passes = 2 + static_cast<int>(std::ceil(std::log(1e-4) / std::log(std::max(feedback, 0.01f)) *
                                                      static_cast<double>(delay) / static_cast<double>(length)));
    for (int pass = 0; pass < passes; ++pass)
        for (std::size_t i = 0; i < length; ++i) {
            const float back = line[(i + length - delay) % length];
            line[i] = loop[i] + feedback * soften.run(back, tone, 0.7).low;
        }
    for (std::size_t i = 0; i < length; ++i) loop[i] += mix * (line[i] - loop[i]);
}

double envelope(double t, double length, double attack, double release) {
    if (t < 0.0 || t > length) return 0.0;
    double e = 1.0;
    if (t < attack) e = t / attack;
    if (t > length - release) e = std::min(e, (length - t) / release);
    return e * e * (3.0 - 2.0 * e);
}

}  // namespace nestovo::bake::loop
