#pragma once

#include <functional>
#include <vector>

namespace nestovo {

/// Work posted to run on the main thread between frames (for example the completion of a
/// game-services report, which runs a frame after the report). The view drains it once per frame.
class MainQueue {
public:
    static void post(std::function<void()> work);
    /// Runs everything posted before this call; work posted while draining waits for the next drain.
    static void drain();
    static bool empty();
};

}  // namespace nestovo
