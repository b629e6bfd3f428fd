#include "tools/bake/Ambience.h"

#include <algorithm>
#include <array>

#include "tools/bake/LoopSynth.h"
#include "tools/bake/Wav.h"

namespace nestovo::bake::ambience {

using namespace loop;

namespace {

/// A whistled note: a sine (with a touch of its octave) gliding from `from` to `to` Hz.
std::vector<float> whistle(double seconds, double from, double to, double attack = 0.012, double release = 0.04) {
    std::vector<float> out(samplesIn(seconds));
    double phase = 0.0;
    for (std::size_t n = 0; n < out.size(); ++n) {
        const double t = timeOf(n), u = t / seconds;
        const double f = from + (to - from) * u * u * (3.0 - 2.0 * u);
        phase += kTwoPi * f / kSampleRate;
        out[n] = static_cast<float>(envelope(t, seconds, attack, release) *
                                    (std::sin(phase) + 0.12 * std::sin(2.0 * phase)));
    }
    return out;
}

/// Soft, slowly moving air: noise through a low pass, swelling `cycles` times per loop.
std::vector<float> breeze(std::size_t length, double cutoff, double cycles, int seed) {
    Filter filter;
    return around(length, [&](std::size_t i) {
        const double swell = 0.55 + 0.45 * loopSwell(i, length, cycles);
        return static_cast<float>(swell * filter.run(loopNoise(i, length, seed), cutoff, 0.6).low);
    });
}

/// A cricket's chirps: every `period` seconds a chirp of `pulses` short tone pulses at `pitch` Hz.
void addCrickets(std::vector<float>& loop, double pitch, double period, int pulses, float gain, Dice& dice) {
    std::vector<float> chirp(samplesIn(0.03 * pulses));
    for (std::size_t n = 0; n < chirp.size(); ++n) {
        const double t = timeOf(n), within = std::fmod(t, 0.03);
        chirp[n] = static_cast<float>(envelope(within, 0.02, 0.004, 0.008) * std::sin(kTwoPi * pitch * t));
    }
    const double length = timeOf(loop.size());
    const int chirps = static_cast<int>(length / period);
    for (int k = 0; k < chirps; ++k) {
        // A little unevenness, and now and then a pause, as a live cricket keeps.
        if (dice.uniform() < 0.12) continue;
        const double at = (k + 0.5 + dice.between(-0.06, 0.06)) * length / chirps;
        addWrapped(loop, samplesIn(at), chirp, gain * static_cast<float>(dice.between(0.75, 1.0)));
    }
}

/// A hoot: a low rounded tone with a soft breathy onset.
std::vector<float> hoot(double seconds, double pitch) {
    std::vector<float> out(samplesIn(seconds));
    double phase = 0.0;
    for (std::size_t n = 0; n < out.size(); ++n) {
        const double t = timeOf(n), u = t / seconds;
        phase += kTwoPi * pitch * (1.0 + 0.04 * std::sin(3.14159 * u) - 0.05 * u) / kSampleRate;
        out[n] = static_cast<float>(envelope(t, seconds, 0.06, 0.18) *
                                    (std::sin(phase) + 0.25 * std::sin(2.0 * phase) + 0.06 * std::sin(3.0 * phase)));
    }
    return out;
}

}  // namespace

std::vector<float> spring() {
    const std::size_t length = samplesIn(32.0);
    std::vector<float> loop = breeze(length, 500.0, 2.0, 41);
    for (float& s : loop) s *= 0.35f;
    Dice dice(7);

    // The near bird: short whistled phrases of four to seven notes, every four to six seconds.
    for (double at = 0.6; at < 31.0; at += dice.between(4.0, 6.0)) {
        const int notes = 4 + static_cast<int>(dice.uniform() * 4);
        double t = at;
        const double base = dice.between(2300.0, 2900.0);
        for (int k = 0; k < notes; ++k) {
            const double seconds = dice.between(0.08, 0.16);
            const double from = base * dice.between(0.85, 1.3);
            const double to = from * dice.between(0.8, 1.2);
            addWrapped(loop, samplesIn(t), whistle(seconds, from, to), static_cast<float>(dice.between(0.6, 1.0)));
            t += seconds + dice.between(0.04, 0.09);
        }
    }
    // A second bird further off: a clear two-note call, high then lower, about every eight seconds.
    for (double at = 3.1; at < 31.0; at += dice.between(7.0, 9.0)) {
        addWrapped(loop, samplesIn(at), whistle(0.34, 3950.0, 3880.0, 0.03, 0.08), 0.32f);
        addWrapped(loop, samplesIn(at + 0.42), whistle(0.30, 3480.0, 3400.0, 0.03, 0.08), 0.28f);
    }
    // A warbler far away: a quick falling trill now and then.
    for (double at = 6.4; at < 31.0; at += dice.between(9.0, 12.0)) {
        const int notes = 12 + static_cast<int>(dice.uniform() * 8);
        for (int k = 0; k < notes; ++k) {
            const double swell = std::sin(3.14159 * (k + 0.5) / notes);
            addWrapped(loop, samplesIn(at + k * 0.055),
                       whistle(0.04, 5400.0 - k * 40.0, 4700.0 - k * 40.0, 0.005, 0.015),
                       static_cast<float>(0.18 * swell));
        }
    }
    // The wood gives back a little of every call.
    addEcho(loop, 0.23, 0.3f, 0.35f, 2500.0);
    return loop;
}

std::vector<float> summer() {
    const std::size_t length = samplesIn(30.0);
    std::vector<float> loop = breeze(length, 320.0, 1.0, 43);
    for (float& s : loop) s *= 0.4f;
    Dice dice(11);
    // The cicada, some way off: a band of noise buzzing 48 times a second, rising and fading twice
    // a loop, under the crickets.
    Filter band;
    const std::vector<float> cicada = around(length, [&](std::size_t i) {
        const double t = timeOf(i);
        const double buzz = std::pow(0.5 + 0.5 * std::sin(kTwoPi * 48.0 * t), 3.0);
        const double swell = std::pow(loopSwell(i, length, 2.0, 0.15), 2.0);
        return static_cast<float>(swell * buzz * band.run(loopNoise(i, length, 47), 4300.0, 3.0).band);
    });
    for (std::size_t i = 0; i < length; ++i) loop[i] += 0.1f * cicada[i];
    // Two crickets at their own pitches and paces.
    addCrickets(loop, 4600.0, 0.52, 3, 0.07f, dice);
    addCrickets(loop, 4950.0, 0.71, 4, 0.05f, dice);
    return loop;
}

namespace {

/// Wind as gusts: noise through a band pass that opens and brightens as each gust rises, over a
/// rumble. `howl` narrows the band into the hollow whistle of a cold wind.
std::vector<float> wind(std::size_t length, double low, double high, double q, int seed,
                        const std::array<double, 3>& gustCycles) {
    Filter band, rumble;
    return around(length, [&](std::size_t i) {
        const double gust = 0.5 * loopSwell(i, length, gustCycles[0]) + 0.3 * loopSwell(i, length, gustCycles[1], 0.3) +
                            0.2 * loopSwell(i, length, gustCycles[2], 0.7);
        const float x = loopNoise(i, length, seed);
        const double centre = low + (high - low) * gust;
        const float voice = band.run(x, centre, q).band;
        const float ground = rumble.run(x, 140.0, 0.7).low;
        return static_cast<float>((0.25 + 0.75 * gust) * voice + 0.5 * (0.6 + 0.4 * gust) * ground);
    });
}

}  // namespace

std::vector<float> autumn() {
    const std::size_t length = samplesIn(30.0);
    std::vector<float> loop = wind(length, 280.0, 720.0, 1.3, 53, {2.0, 3.0, 5.0});
    // Leaves: tiny dry ticks, many while a gust blows and few in the lulls.
    Dice dice(13);
    std::vector<float> leaves(length, 0.0f);
    for (std::size_t i = 0; i < length; i += samplesIn(0.004)) {
        const double gust = 0.5 * loopSwell(i, length, 2.0) + 0.3 * loopSwell(i, length, 3.0, 0.3) +
                            0.2 * loopSwell(i, length, 5.0, 0.7);
        if (dice.uniform() > 0.02 + 0.5 * gust * gust * gust) continue;
        const std::size_t tick = samplesIn(dice.between(0.002, 0.007));
        const float level = static_cast<float>(dice.between(0.2, 1.0));
        for (std::size_t n = 0; n < tick; ++n)
            leaves[(i + n) % length] +=
                level * static_cast<float>(1.0 - static_cast<double>(n) / tick) * loopNoise(i + n, length, 59);
    }
    Filter dry;
    const std::vector<float> rustle =
        around(length, [&](std::size_t i) { return dry.run(leaves[i], 3200.0, 0.8).high; });
    for (std::size_t i = 0; i < length; ++i) loop[i] += 0.18f * rustle[i];
    return loop;
}

std::vector<float> winter() {
    const std::size_t length = samplesIn(30.0);
    std::vector<float> loop = wind(length, 380.0, 900.0, 6.0, 61, {1.0, 2.0, 3.0});
    // Under the howl, a wide, breathy hiss of snow blown over snow.
    Filter hiss;
    const std::vector<float> drift = around(length, [&](std::size_t i) {
        return static_cast<float>((0.3 + 0.7 * loopSwell(i, length, 1.0, 0.1)) *
                                  hiss.run(loopNoise(i, length, 67), 1800.0, 0.5).band);
    });
    for (std::size_t i = 0; i < length; ++i) loop[i] += 0.12f * drift[i];
    return loop;
}

std::vector<float> rain() {
    const std::size_t length = samplesIn(20.0);
    Filter patter, floor;
    std::vector<float> loop = around(length, [&](std::size_t i) {
        const float x = loopNoise(i, length, 71);
        const float soft = patter.run(x, 2600.0, 0.6).low;
        return 0.6f * floor.run(soft, 350.0, 0.6).high;
    });
    // Single drops on leaves: short falling pings, about thirty a second.
    Dice dice(17);
    for (double at = 0.0; at < 20.0; at += dice.between(0.005, 0.06)) {
        const double pitch = dice.between(1400.0, 3800.0), seconds = dice.between(0.008, 0.025);
        std::vector<float> drop(samplesIn(seconds));
        double phase = 0.0;
        for (std::size_t n = 0; n < drop.size(); ++n) {
            const double t = timeOf(n);
            phase += kTwoPi * pitch * (1.0 - 0.3 * t / seconds) / kSampleRate;
            drop[n] = static_cast<float>(std::min(1.0, t / 0.0008) * std::exp(-t / (seconds * 0.3)) * std::sin(phase));
        }
        addWrapped(loop, samplesIn(at), drop, static_cast<float>(dice.between(0.02, 0.12)));
    }
    return loop;
}

std::vector<float> night() {
    const std::size_t length = samplesIn(20.0);
    std::vector<float> loop = breeze(length, 260.0, 1.0, 73);
    for (float& s : loop) s *= 0.25f;
    Dice dice(19);
    addCrickets(loop, 3300.0, 0.8, 3, 0.09f, dice);
    addCrickets(loop, 3650.0, 1.1, 2, 0.06f, dice);
    // An owl some way off, once a loop: one hoot, a pause, then two close together.
    const std::vector<float> call = hoot(0.45, 390.0);
    addWrapped(loop, samplesIn(6.0), call, 0.1f);
    addWrapped(loop, samplesIn(6.9), hoot(0.25, 380.0), 0.08f);
    addWrapped(loop, samplesIn(7.25), hoot(0.5, 370.0), 0.09f);
    addEcho(loop, 0.31, 0.3f, 0.3f, 1500.0);
    return loop;
}

}  // namespace nestovo::bake::ambience
