#pragma once

#include <string_view>

namespace nestovo::birds {

/// How a species' pictures are named: a prefix and the steps (inclusive) where the bird is hidden.
struct FrameSet {
    std::string_view prefix;
    int hiddenFirst = 0;
    int hiddenLast = -1;
    /// True when rotation step `step` shows "empty".
    constexpr bool hides(int step) const { return step >= hiddenFirst && step <= hiddenLast; }
};

}  // namespace nestovo::birds
