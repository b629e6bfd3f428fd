#pragma once

#include <cstdint>

namespace nestovo::scene {

/// Engine internal: tells actions run during a view's step apart from those run between steps,
/// so that an action run while the tree is being stepped waits for the next step.
class StepClock {
public:
    /// Marks the start of a step; returns its serial number (1, 2, …).
    static std::uint64_t beginStep();
    static void endStep();
    /// The serial of the step in progress, or of the last one when none is.
    static std::uint64_t current();
    static bool inStep();
};

}  // namespace nestovo::scene
