#pragma once

#include <vector>

// How loud a sound cue is to the ear rather than to a peak meter: K-weighted loudness after
// ITU-R BS.1770 (the weighting broadcast loudness meters, ffmpeg's ebur128 among them, use).
namespace nestovo::bake::measure {

/// A cue's loudness figures, in dB (LUFS for the loudness figures, dBFS for the peak).
struct CueLoudness {
    /// K-weighted loudness over the cue's active part: from the first to the last 10 ms block
    /// within 30 dB of the cue's loudest block, so fade tails and trailing silence do not count.
    double active = -100;
    /// The loudest 400 ms window (BS.1770's momentary loudness), the cue padded with silence:
    /// a cue much shorter than 400 ms reads quieter here, as it does to the ear.
    double momentaryMax = -100;
    /// Sample peak.
    double peak = -100;
    /// The active part, in seconds from the start.
    double activeStart = 0, activeEnd = 0;
};

/// Measures mono samples (−1…1) at `sampleRate`.
CueLoudness measureLoudness(const std::vector<float>& samples, int sampleRate);

/// The samples through BS.1770's K-weighting filter (a high shelf then a high pass).
std::vector<double> kWeighted(const std::vector<float>& samples, int sampleRate);

}  // namespace nestovo::bake::measure
