#pragma once

#include <vector>

// How loud a sound is to the ear rather than to a peak meter: K-weighted loudness after
// ITU-R BS.1770, with its gating and its true (inter-sample) peak, measured by libebur128.
namespace nestovo::bake::measure {

/// A sound's loudness figures, in dB (LUFS for the loudness figures, dBFS/dBTP for the peaks).
struct CueLoudness {
    /// K-weighted loudness over the sound's active part: from the first to the last 10 ms block
    /// within 30 dB of its loudest block, so fade tails and trailing silence do not count. What
    /// the short cues are mastered by: most of them are shorter than one gating block.
    double active = -100;
    /// BS.1770's integrated loudness (400 ms blocks, absolute and relative gates) over the whole
    /// sound: what the music and ambience beds are mastered by. −100 for a sound too short to
    /// hold one block above the gate.
    double integrated = -100;
    /// The loudest 400 ms window (BS.1770's momentary loudness), the sound padded with silence:
    /// a cue much shorter than 400 ms reads quieter here, as it does to the ear.
    double momentaryMax = -100;
    /// Sample peak.
    double peak = -100;
    /// True peak: the highest level between the samples as a converter would rebuild it.
    double truePeak = -100;
    /// The active part, in seconds from the start.
    double activeStart = 0, activeEnd = 0;
};

/// Measures mono samples (−1…1) at `sampleRate`.
CueLoudness measureLoudness(const std::vector<float>& samples, int sampleRate);

}  // namespace nestovo::bake::measure
