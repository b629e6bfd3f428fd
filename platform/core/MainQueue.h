#pragma once

#include <functional>
#include <vector>

namespace nestovo {

/// Work posted to run on the main thread between frames (for example the completion of a
/// game-services report, which runs a frame after the report). The view drains its engine's
/// queue once per frame.
class MainQueue {
public:
    void post(std::function<void()> work) { pending_.push_back(std::move(work)); }
    /// Runs everything posted before this call; work posted while draining waits for the next drain.
    void drain();
    bool empty() const { return pending_.empty(); }

private:
    std::vector<std::function<void()>> pending_;
};

}  // namespace nestovo
