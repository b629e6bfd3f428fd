#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

// Building blocks for the music and ambience beds. A bed is a loop: whatever is heard at its end
// must lead into its start without a click, so everything here is circular. Sounds added past the
// end wrap to the start, noise repeats with the loop, slow swells make whole cycles per loop, and
// filters and echoes run twice around so their second pass starts in the state the first ended in.
namespace nestovo::bake::loop {

inline constexpr double kTwoPi = 6.283185307179586;

/// Samples in `seconds` at the baker's rate.
std::size_t samplesIn(double seconds);
/// The time of sample `i`, in seconds.
double timeOf(std::size_t i);
/// The frequency of MIDI note `note` (69 is A 440 Hz).
double noteFrequency(double note);

/// A seeded source of uniform draws: each bed's events fall the same way at every bake.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    /// Uniform in [0, 1).
    double uniform();
    double between(double low, double high) { return low + (high - low) * uniform(); }

private:
    std::uint32_t state_;
};

/// White noise in −1…1 that repeats every `length` samples.
float loopNoise(std::size_t i, std::size_t length, int seed);

/// A slow swell between 0 and 1 that makes `cycles` whole cycles per loop of `length` samples.
double loopSwell(std::size_t i, std::size_t length, double cycles, double phase = 0.0);

/// A state-variable filter (trapezoidal): stays stable while its frequency moves, as wind needs.
class Filter {
public:
    struct Out {
        float low, band, high;
    };
    /// One sample through the filter tuned to `frequency` Hz with resonance `q`.
    Out run(float x, double frequency, double q);

private:
    double ic1_ = 0, ic2_ = 0;
};

/// Fills a loop of `length` samples with `sample(i)`, called twice around: the first pass only
/// settles the state `sample` keeps (its filters), the second is kept. Whatever `sample` keeps
/// then starts the loop as the loop's own end leaves it.
template <typename Sample>
std::vector<float> around(std::size_t length, Sample sample) {
    std::vector<float> out(length);
    for (std::size_t i = 0; i < length; ++i) sample(i);
    for (std::size_t i = 0; i < length; ++i) out[i] = sample(i);
    return out;
}

/// Adds `sound` × `gain` into `loop` from `start`, wrapping past its end.
void addWrapped(std::vector<float>& loop, std::size_t start, const std::vector<float>& sound, float gain);

/// Adds echoes: a feedback delay of `seconds` (each echo `feedback` of the one before, softened
/// by a low pass at `tone` Hz) mixed in at `mix`, circular like the rest of the loop.
void addEcho(std::vector<float>& loop, double seconds, float feedback, float mix, double tone);

/// Smooth attack–release envelope over [0, length] seconds (0 outside).
double envelope(double t, double length, double attack, double release);

}  // namespace nestovo::bake::loop
