#include "tools/bake/Theme.h"

#include <algorithm>
#include <array>

#include "tools/bake/LoopSynth.h"
#include "tools/bake/Wav.h"

namespace nestovo::bake::theme {

using namespace loop;

namespace {

constexpr double kBeat = 60.0 / 72.0;
constexpr int kBars = 8;
constexpr double kBar = 4 * kBeat;

/// A pad voice: a soft tone of three harmonics, a hair out of tune with its twin, so the chord
/// breathes, swelling in and out over `seconds`.
std::vector<float> padNote(double note, double seconds) {
    std::vector<float> out(samplesIn(seconds));
    const double f = noteFrequency(note);
    for (std::size_t n = 0; n < out.size(); ++n) {
        const double t = timeOf(n);
        double value = 0.0;
        for (const double detune : {0.9985, 1.0015}) {
            const double p = kTwoPi * f * detune * t;
            value += std::sin(p) + 0.22 * std::sin(2.0 * p) + 0.06 * std::sin(3.0 * p);
        }
        out[n] = static_cast<float>(0.5 * envelope(t, seconds, 0.9, 1.2) * value);
    }
    return out;
}

/// A kalimba: a struck tine, its fundamental ringing on while a bright overtone dies at once.
std::vector<float> pluck(double note, double ring) {
    std::vector<float> out(samplesIn(ring + 0.05));
    const double f = noteFrequency(note);
    for (std::size_t n = 0; n < out.size(); ++n) {
        const double t = timeOf(n);
        const double strike = std::min(1.0, t / 0.003);
        const double body = std::exp(-t / (ring * 0.35)) * std::sin(kTwoPi * f * t);
        const double tine = 0.35 * std::exp(-t / 0.05) * std::sin(kTwoPi * f * 5.95 * t) +
                            0.18 * std::exp(-t / 0.12) * std::sin(kTwoPi * f * 3.0 * t);
        const double tail = std::min(1.0, (static_cast<double>(out.size() - n)) / 400.0);
        out[n] = static_cast<float>(strike * tail * (body + tine));
    }
    return out;
}

/// A round bass note: a sine with a little warmth, plucked softly.
std::vector<float> bassNote(double note, double seconds) {
    std::vector<float> out(samplesIn(seconds));
    const double f = noteFrequency(note);
    for (std::size_t n = 0; n < out.size(); ++n) {
        const double t = timeOf(n);
        const double p = kTwoPi * f * t;
        out[n] = static_cast<float>(envelope(t, seconds, 0.02, 0.3) * std::exp(-t / 1.6) *
                                    (std::sin(p) + 0.18 * std::sin(2.0 * p)));
    }
    return out;
}

struct Note {
    double beat;  // from the start of the loop
    int pitch;    // MIDI
    double beats;
};

// F, Dm, B♭, C, F, Am, B♭, C: the last bar leans back into the first.
constexpr std::array<std::array<int, 4>, kBars> kChords{{{53, 57, 60, 65},
                                                         {50, 57, 62, 65},
                                                         {46, 58, 62, 65},
                                                         {48, 55, 60, 64},
                                                         {53, 57, 60, 65},
                                                         {45, 57, 60, 64},
                                                         {46, 58, 62, 65},
                                                         {48, 55, 60, 67}}};

// The tune, on F G A C D only, so nothing in it can clash with the chords under it.
constexpr std::array<Note, 29> kMelody{{
    {0, 69, 1},    {1, 72, 1},      {2, 77, 1.5},    {3.5, 74, 0.5},   // F
    {4, 72, 1},    {5, 69, 1},      {6, 74, 2},                        // Dm
    {8, 74, 1},    {9, 77, 1},      {10, 79, 1},     {11, 77, 1},      // B♭
    {12, 72, 1.5}, {13.5, 74, 0.5}, {14, 72, 1},     {15, 67, 1},      // C
    {16, 69, 1},   {17, 72, 1},     {18, 81, 1.5},   {19.5, 79, 0.5},  // F
    {20, 72, 1},   {21, 69, 0.5},   {21.5, 72, 0.5}, {22, 72, 2},      // Am
    {24, 74, 1},   {25, 72, 1},     {26, 69, 1},     {27, 74, 1},      // B♭
    {28, 72, 2},   {30, 67, 2},                                        // C
}};

}  // namespace

std::vector<float> titleTheme() {
    std::vector<float> loop(samplesIn(kBars * kBar), 0.0f);
    for (int bar = 0; bar < kBars; ++bar) {
        const auto& chord = kChords[static_cast<std::size_t>(bar)];
        const std::size_t start = samplesIn(bar * kBar);
        // The pad holds each chord a little past its bar, so one chord melts into the next; it and
        // the bass stay under the tune.
        for (std::size_t v = 1; v < chord.size(); ++v) addWrapped(loop, start, padNote(chord[v], kBar + 1.0), 0.1f);
        addWrapped(loop, start, bassNote(chord[0] - 12, 2 * kBeat), 0.22f);
        addWrapped(loop, start + samplesIn(2 * kBeat), bassNote(chord[0] - 12, 2 * kBeat), 0.16f);
    }
    for (const Note& note : kMelody)
        addWrapped(loop, samplesIn(note.beat * kBeat), pluck(note.pitch, std::max(0.6, note.beats * kBeat * 1.4)),
                   0.3f);
    // A small warm room: two short echoes, darker each time round.
    addEcho(loop, 0.137, 0.35f, 0.3f, 3000.0);
    addEcho(loop, 0.311, 0.3f, 0.25f, 2000.0);
    // The file starts (and so loops) three quarters of a beat before the first downbeat, inside
    // the last bar's held note: its seam falls where nothing begins.
    std::rotate(loop.begin(), loop.begin() + static_cast<std::ptrdiff_t>(samplesIn((4 * kBars - 0.75) * kBeat)),
                loop.end());
    return loop;
}

std::vector<float> completionSwell() {
    const double seconds = 3.5;
    std::vector<float> out(samplesIn(seconds), 0.0f);
    for (const int note : {53, 60, 65, 69, 72}) {
        const double f = noteFrequency(note);
        for (std::size_t n = 0; n < out.size(); ++n) {
            const double t = timeOf(n);
            // Up over 1.2 s, then settling away; the top notes come in a beat late.
            const double delay = note >= 69 ? 0.25 : 0.0;
            const double u = t - delay;
            if (u < 0.0) continue;
            const double rise = std::min(1.0, u / 1.2), fall = std::exp(-std::max(0.0, u - 1.2) / 0.7);
            const double level = rise * rise * fall * std::min(1.0, (seconds - t) / 0.3);
            const double p = kTwoPi * f * t;
            out[n] += static_cast<float>(level * (std::sin(p) + 0.2 * std::sin(2.0 * p) + 0.05 * std::sin(3.0 * p)));
        }
    }
    return out;
}

}  // namespace nestovo::bake::theme
