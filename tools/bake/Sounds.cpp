#include "tools/bake/Sounds.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/bake/Canvas.h"
#include "tools/bake/LoopSynth.h"
#include "tools/bake/Wav.h"
#include "tools/bake/measure/Loudness.h"

namespace nestovo::bake {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;
const float kCeiling = std::pow(10.0f, -1.0f / 20.0f);  // −1 dBFS
// Every cue sits at one loudness (LUFS over its active part), so a catch's click is heard as well
// as a level's bongos. The title's hello is the first sound of a launch and a little quieter.
constexpr int kCueLoudnessTenths = -160;
constexpr int kTitleLoudnessTenths = -175;

std::vector<float> silence(float seconds) {
    return std::vector<float>(static_cast<std::size_t>(seconds * kSampleRate), 0.0f);
}

float timeOf(std::size_t i) { return static_cast<float>(i) / kSampleRate; }

/// White noise in −1…1, fixed by the sample index and a seed.
float noise(std::size_t i, int seed) { return hashNoise(static_cast<int>(i), seed) * 2.0f - 1.0f; }

/// Attack–release envelope over [0, length] seconds.
float envelope(float t, float length, float attack, float release) {
    return static_cast<float>(loop::envelope(t, length, attack, release));
}

struct Formant {
    float frequency, bandwidth, gain;
};

/// The gain of a harmonic at `frequency` through a set of vocal-tract resonances.
float formantGain(float frequency, const std::array<Formant, 3>& formants) {
    float gain = 0.0f;
    for (const Formant& f : formants) {
        const float x = (frequency - f.frequency) / f.bandwidth;
        gain += f.gain / (1.0f + x * x);
    }
    return gain;
}

/// A voiced call: harmonics of a gliding pitch shaped by gliding formants, added into `out`
/// from `start` for `length` seconds. `pitch` and `vowel` map 0…1 through the call; harmonic h
/// is weakened by h^rolloff and none above `highest` Hz is played.
template <typename Pitch, typename Vowel>
void voicedCall(std::vector<float>& out, float start, float length, Pitch pitch, Vowel vowel, float level,
                float rolloff = 0.5f, float highest = 6000.0f) {
    float phase = 0.0f;
    const auto first = static_cast<std::size_t>(start * kSampleRate);
    const auto count = static_cast<std::size_t>(length * kSampleRate);
    for (std::size_t n = 0; n < count && first + n < out.size(); ++n) {
        const float t = timeOf(n);
        const float u = t / length;
        const float f0 = pitch(u) * (1.0f + 0.012f * std::sin(kTwoPi * 6.0f * t));
        phase += kTwoPi * f0 / kSampleRate;
        if (phase > kTwoPi * 64.0f) phase -= kTwoPi * 64.0f;
        const std::array<Formant, 3> formants = vowel(u);
        float value = 0.0f;
        for (int h = 1; h * f0 < highest; ++h) {
            const float gain = formantGain(h * f0, formants) / std::pow(static_cast<float>(h), rolloff);
            value += gain * std::sin(phase * static_cast<float>(h));
        }
        // A breathy edge makes it sound like a throat rather than an organ.
        value += 0.04f * noise(first + n, 11) * formantGain(1200.0f, formants);
        out[first + n] += level * envelope(t, length, 0.03f, 0.09f) * value;
    }
}

std::array<Formant, 3> vowelBetween(float u, float f1a, float f2a, float f1b, float f2b) {
    const float k = u * u * (3.0f - 2.0f * u);
    return {{{f1a + (f1b - f1a) * k, 90.0f, 1.0f}, {f2a + (f2b - f2a) * k, 120.0f, 0.6f}, {2600.0f, 200.0f, 0.2f}}};
}

// Soft "hoo-hoo" whoops, climbing: the title's friendly hello. Few, quickly fading harmonics
// through rounded vowels keep it a warm hoot rather than a buzz.
std::vector<float> playfulCall() {
    auto out = silence(1.5f);
    const std::array<float, 4> lift{1.0f, 1.12f, 1.26f, 1.5f};
    for (int k = 0; k < 4; ++k) {
        const float base = 210.0f * lift[static_cast<std::size_t>(k)];
        voicedCall(
            out, 0.05f + 0.34f * k, 0.28f,
            [base](float u) { return base * (1.0f + 0.45f * std::sin(kPi * std::min(u * 1.3f, 1.0f) * 0.5f)); },
            [](float u) { return vowelBetween(u, 300.0f, 700.0f, 560.0f, 950.0f); }, 1.0f, 1.6f, 2400.0f);
    }
    return out;
}

// Two long falling "aah-ooh" calls, lower: the game is over.
std::vector<float> disappointedCall() {
    auto out = silence(1.4f);
    for (int k = 0; k < 2; ++k) {
        const float base = 300.0f - 40.0f * k;
        voicedCall(
            out, 0.05f + 0.62f * k, 0.58f, [base](float u) { return base * (1.0f - 0.5f * u * u) + 20.0f * (1 - u); },
            [](float u) { return vowelBetween(u, 780.0f, 1200.0f, 360.0f, 760.0f); }, 1.0f);
    }
    return out;
}

// An ascending bell arpeggio.
std::vector<float> morningChime() {
    auto out = silence(1.9f);
    const std::array<float, 5> notes{523.25f, 659.26f, 783.99f, 1046.5f, 1318.5f};
    const std::array<float, 5> ratios{1.0f, 2.0f, 2.76f, 4.07f, 5.4f};
    const std::array<float, 5> gains{1.0f, 0.45f, 0.3f, 0.16f, 0.09f};
    const std::array<float, 5> decays{0.9f, 0.6f, 0.4f, 0.28f, 0.18f};
    for (std::size_t k = 0; k < notes.size(); ++k) {
        const auto start = static_cast<std::size_t>((0.02f + 0.15f * k) * kSampleRate);
        for (std::size_t n = 0; start + n < out.size(); ++n) {
            const float t = timeOf(n);
            const float attack = std::min(1.0f, t / 0.004f);
            float value = 0.0f;
            for (std::size_t p = 0; p < ratios.size(); ++p)
                value += gains[p] * std::exp(-t / decays[p]) * std::sin(kTwoPi * notes[k] * ratios[p] * t);
            out[start + n] += attack * value * (k == notes.size() - 1 ? 1.0f : 0.8f);
        }
    }
    return out;
}

// A little phrase on two bongos: a pitch that drops as the skin settles, and a slap.
std::vector<float> bongoPhrase() {
    auto out = silence(1.45f);
    struct Hit {
        float time, pitch, level;
    };
    const std::array<Hit, 9> hits{{{0.00f, 390, 0.9f},
                                   {0.14f, 390, 0.6f},
                                   {0.28f, 265, 0.9f},
                                   {0.48f, 390, 0.7f},
                                   {0.58f, 390, 0.55f},
                                   {0.70f, 265, 0.8f},
                                   {0.84f, 265, 0.6f},
                                   {0.98f, 390, 0.7f},
                                   {1.12f, 265, 1.0f}}};
    int seed = 0;
    for (const Hit& hit : hits) {
        ++seed;
        const auto start = static_cast<std::size_t>(hit.time * kSampleRate);
        float phase = 0.0f, phase2 = 0.0f;
        for (std::size_t n = 0; n < static_cast<std::size_t>(0.3f * kSampleRate) && start + n < out.size(); ++n) {
            const float t = timeOf(n);
            const float f = hit.pitch * (1.0f + 0.35f * std::exp(-t / 0.012f));
            phase += kTwoPi * f / kSampleRate;
            phase2 += kTwoPi * f * 1.59f / kSampleRate;
            const float body =
                std::exp(-t / 0.085f) * std::sin(phase) + 0.3f * std::exp(-t / 0.035f) * std::sin(phase2);
            const float slap = 0.35f * std::exp(-t / 0.004f) * noise(start + n, seed);
            out[start + n] += hit.level * std::min(1.0f, t / 0.0015f) * (body + slap);
        }
    }
    return out;
}

// A low pulsed "ribbit", twice.
std::vector<float> frogCroak() {
    auto out = silence(0.9f);
    for (int k = 0; k < 2; ++k) {
        const float start = 0.04f + 0.44f * k, length = 0.32f;
        const float base = 125.0f - 12.0f * k;
        float phase = 0.0f;
        for (std::size_t n = 0; n < static_cast<std::size_t>(length * kSampleRate); ++n) {
            const float t = timeOf(n), u = t / length;
            const float f0 = base * (1.0f + 0.15f * std::sin(kPi * u));
            phase += kTwoPi * f0 / kSampleRate;
            const std::array<Formant, 3> formants{
                {{480.0f, 110.0f, 1.0f}, {1350.0f, 180.0f, 0.5f}, {2300.0f, 250.0f, 0.15f}}};
            float value = 0.0f;
            for (int h = 1; h * f0 < 4000.0f; ++h)
                value += formantGain(h * f0, formants) * std::sin(phase * static_cast<float>(h));
            // The pulses: about 28 a second, each a sharp swell.
            const float pulse = std::pow(std::max(0.0f, std::sin(kPi * std::fmod(t * 28.0f, 1.0f))), 3.0f);
            const auto i = static_cast<std::size_t>(start * kSampleRate) + n;
            if (i < out.size()) out[i] += envelope(t, length, 0.02f, 0.07f) * pulse * value;
        }
    }
    return out;
}

// The catch: a bright wooden knock with a short two-note sparkle after it, long enough (a quarter
// of a second) for the ear to give it its full loudness.
std::vector<float> crispClick() {
    auto out = silence(0.3f);
    for (std::size_t n = 0; n < out.size(); ++n) {
        const float t = timeOf(n);
        const float knock = 0.5f * std::exp(-t / 0.002f) * noise(n, 3) +
                            std::exp(-t / 0.012f) * std::sin(kTwoPi * 2400.0f * t) +
                            0.6f * std::exp(-t / 0.02f) * std::sin(kTwoPi * 1150.0f * t);
        float sparkle = 0.0f;
        const std::array<float, 2> starts{0.03f, 0.09f}, notes{1567.98f, 2093.0f};
        for (std::size_t k = 0; k < starts.size(); ++k) {
            const float s = t - starts[k];
            if (s < 0.0f) continue;
            const float ring = std::min(1.0f, s / 0.003f) * std::exp(-s / 0.07f);
            sparkle += ring * (std::sin(kTwoPi * notes[k] * s) + 0.25f * std::sin(kTwoPi * notes[k] * 2.0f * s));
        }
        out[n] = knock + 0.55f * sparkle;
    }
    return out;
}

// A soft rising blip.
std::vector<float> softBlip() {
    auto out = silence(0.28f);
    float phase = 0.0f;
    for (std::size_t n = 0; n < out.size(); ++n) {
        const float t = timeOf(n);
        const float f = 880.0f + 440.0f * std::min(1.0f, t / 0.06f);
        phase += kTwoPi * f / kSampleRate;
        const float level = std::min(1.0f, t / 0.008f) * std::exp(-t / 0.08f);
        out[n] = level * (std::sin(phase) + 0.15f * std::sin(2.0f * phase));
    }
    return out;
}

template <std::vector<float> (*Raw)(), int FadeInTenthsMs, int LoudnessTenths = kCueLoudnessTenths>
std::vector<float> finished() {
    auto samples = Raw();
    finishSound(samples, LoudnessTenths / 10.0, kCeiling, FadeInTenthsMs / 10.0f, 20.0f);
    return samples;
}

/// Lowers the samples just where they would pass `ceiling`: the gain each sample needs, held over
/// 2 ms either side and then averaged over 2 ms, so the gain moves smoothly (no crackle) and still
/// never lets a sample pass.
void limitPeaks(std::vector<float>& samples, float ceiling) {
    const std::size_t hold = kSampleRate / 500;
    std::vector<float> need(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        need[i] = std::abs(samples[i]) > ceiling ? ceiling / std::abs(samples[i]) : 1.0f;
    std::vector<float> held(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const std::size_t from = i > hold ? i - hold : 0, to = std::min(samples.size(), i + hold + 1);
        held[i] = *std::min_element(need.begin() + static_cast<long>(from), need.begin() + static_cast<long>(to));
    }
    const std::size_t half = hold / 2;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const std::size_t from = i > half ? i - half : 0, to = std::min(samples.size(), i + half + 1);
        float sum = 0.0f;
        for (std::size_t j = from; j < to; ++j) sum += held[j];
        samples[i] *= std::min(need[i], sum / static_cast<float>(to - from));
    }
}

constexpr std::array<SoundCue, 7> kCues{{
    {"baboon-1", finished<playfulCall, 50, kTitleLoudnessTenths>},
    {"sunrise", finished<morningChime, 20>},
    {"bongos", finished<bongoPhrase, 10>},
    {"baboon-2", finished<disappointedCall, 50>},
    {"frog", finished<frogCroak, 50>},
    {"click", finished<crispClick, 5>},
    {"check-in", finished<softBlip, 20>},
}};

}  // namespace

std::span<const SoundCue> soundCues() { return kCues; }

void finishSound(std::vector<float>& samples, double loudness, float ceiling, float fadeInMs, float fadeOutMs) {
    const auto fadeIn = static_cast<std::size_t>(fadeInMs / 1000.0f * kSampleRate);
    const auto fadeOut = static_cast<std::size_t>(fadeOutMs / 1000.0f * kSampleRate);
    for (std::size_t i = 0; i < fadeIn && i < samples.size(); ++i)
        samples[i] *= static_cast<float>(i) / static_cast<float>(fadeIn);
    for (std::size_t i = 0; i < fadeOut && i < samples.size(); ++i)
        samples[samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fadeOut);
    // Limiting a peak takes a little loudness away, so gain and limit again until it settles.
    for (int pass = 0; pass < 8; ++pass) {
        const double measured = measure::measureLoudness(samples, kSampleRate).active;
        if (measured <= -99.0 || std::abs(measured - loudness) < 0.05) break;
        const auto gain = static_cast<float>(std::pow(10.0, (loudness - measured) / 20.0));
        for (float& s : samples) s *= gain;
        limitPeaks(samples, ceiling);
    }
}

}  // namespace nestovo::bake
