/*
 * Runs the posted work one batch at a time, in posting order.
 */
#include "platform/core/MainQueue.h"

namespace nestovo {

void MainQueue::drain() {
    std::vector<std::function<void()>> batch;
    // Emptying pending_ first means that work which posts more cannot invalidate the loop below.
    batch.swap(pending_);
    for (auto& work : batch) work();
}

}  // namespace nestovo
