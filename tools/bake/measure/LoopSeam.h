#pragma once

#include <vector>

// Whether a loop is heard as one: what happens where its end meets its start again.
namespace nestovo::bake::measure {

struct LoopSeam {
    /// The step from the last sample to the first.
    double step = 0;
    /// The largest step between neighbouring samples within 5 ms either side of the seam.
    double nearbyStep = 0;
    /// The level of the 50 ms after the seam against the 50 ms before it, in dB.
    double levelChange = 0;
    /// How far the level moves from one 50 ms to the next inside the loop: the 99th percentile
    /// of those changes (in dB, as a size), so a bed of chirps may change as fast at its seam as
    /// it does everywhere else, and a steady one may not.
    double usualLevelChange = 0;
    /// A click is a step well above those around it; a sound cut off at the end (or starting
    /// from nothing) is a change of level the loop itself never makes. The seam is clean when
    /// its step is at most 1.5 times the largest nearby one (or under 1/1000 of full scale) and
    /// its level change is within 3 dB or the loop's usual change, whichever is larger.
    bool clean() const;
};

/// Measures the seam of mono samples (−1…1) at `sampleRate` played as a loop.
LoopSeam measureSeam(const std::vector<float>& samples, int sampleRate);

}  // namespace nestovo::bake::measure
