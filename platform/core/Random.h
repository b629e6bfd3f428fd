#pragma once

#include <cstdint>
#include <random>

namespace nestovo {

/// The game's one seeded random source: uniform integers below a bound and fair bits.
/// Every random draw of the game goes through its engine's source, so a run is repeatable
/// from its seed.
class Random {
public:
    explicit Random(std::uint64_t seed = 0x6e6573746f766fULL) : engine_(seed) {}

    /// A uniform integer in 0 … bound-1; 0 when bound is 0 or less.
    int below(int bound);
    /// A fair bit.
    bool bit() { return below(2) == 1; }
    /// A uniform real in [0, 1).
    double unit();

private:
    std::mt19937_64 engine_;
};

}  // namespace nestovo
