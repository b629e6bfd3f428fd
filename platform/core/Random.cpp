#include "platform/core/Random.h"

namespace nestovo {

int Random::below(int bound) {
    if (bound <= 1) return 0;
    // Rejection sampling keeps the draw uniform and independent of the library's distributions,
    // so a seed means the same run on every standard library.
    const std::uint64_t range = static_cast<std::uint64_t>(bound);
    const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % range);
    std::uint64_t v;
    do {
        v = engine_();
    } while (v >= limit);
    return static_cast<int>(v % range);
}

double Random::unit() { return static_cast<double>(engine_() >> 11) * (1.0 / 9007199254740992.0); }

}  // namespace nestovo
