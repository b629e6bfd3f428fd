#include "tools/bake/measure/LoopSeam.h"

#include <algorithm>
#include <cmath>

namespace nestovo::bake::measure {

bool LoopSeam::clean() const {
    return (step <= 1.5 * nearbyStep || step < 1e-3) && std::abs(levelChange) <= std::max(3.0, usualLevelChange);
}

namespace {

/// The level change between 10·log10 energies, with silence on either side counting as 100 dB.
double change(double before, double after) {
    if (before > 0 && after > 0) return 10.0 * std::log10(after / before);
    if (before > 0 || after > 0) return after > 0 ? 100.0 : -100.0;
    return 0.0;
}

}  // namespace

LoopSeam measureSeam(const std::vector<float>& samples, int sampleRate) {
    LoopSeam seam;
    const std::size_t n = samples.size();
    const auto near = static_cast<std::size_t>(sampleRate / 200), level = static_cast<std::size_t>(sampleRate / 20);
    if (n < 2 * level + 2 || sampleRate <= 0) return seam;
    const auto at = [&](std::size_t i) { return static_cast<double>(samples[i % n]); };
    seam.step = std::abs(at(0) - at(n - 1));
    // Steps on both sides, not crossing the seam: from n−1−near … n−1 and 0 … near.
    for (std::size_t k = 0; k < near; ++k) {
        seam.nearbyStep = std::max(seam.nearbyStep, std::abs(at(k + 1) - at(k)));
        seam.nearbyStep = std::max(seam.nearbyStep, std::abs(at(n - 1 - k) - at(n - 2 - k)));
    }
    double before = 0, after = 0;
    for (std::size_t k = 0; k < level; ++k) {
        after += at(k) * at(k);
        before += at(n - 1 - k) * at(n - 1 - k);
    }
    seam.levelChange = change(before, after);
    // Inside the loop: 50 ms windows one after another from the start, none across the seam.
    std::vector<double> energies;
    for (std::size_t from = 0; from + level <= n; from += level) {
        double energy = 0;
        for (std::size_t k = from; k < from + level; ++k) energy += at(k) * at(k);
        energies.push_back(energy);
    }
    std::vector<double> changes;
    for (std::size_t w = 1; w < energies.size(); ++w) changes.push_back(std::abs(change(energies[w - 1], energies[w])));
    if (!changes.empty()) {
        const auto rank = static_cast<std::ptrdiff_t>(std::floor(0.99 * static_cast<double>(changes.size() - 1)));
        std::nth_element(changes.begin(), changes.begin() + rank, changes.end());
        seam.usualLevelChange = changes[static_cast<std::size_t>(rank)];
    }
    return seam;
}

}  // namespace nestovo::bake::measure
