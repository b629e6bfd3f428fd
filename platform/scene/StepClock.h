#pragma once

#include <cstdint>

namespace nestovo::scene {

/// Engine internal: tells actions run during a view's step apart from those run between steps,
/// so that an action run while the tree is being stepped waits for the next step.
class StepClock {
public:
    /// Marks the start of a step; returns its serial number (1, 2, …).
    std::uint64_t beginStep() {
        if (depth_++ == 0) ++serial_;
        return serial_;
    }
    void endStep() {
        if (depth_ > 0) --depth_;
    }
    /// The serial of the step in progress, or of the last one when none is.
    std::uint64_t current() const { return serial_; }
    bool inStep() const { return depth_ > 0; }

private:
    std::uint64_t serial_ = 0;
    int depth_ = 0;  // a view stepped from inside another view's step still counts as one step
};

}  // namespace nestovo::scene
