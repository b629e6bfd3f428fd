#include "platform/core/MainQueue.h"

namespace nestovo {
namespace {
std::vector<std::function<void()>>& pending() {
    static std::vector<std::function<void()>> queue;
    return queue;
}
}  // namespace

void MainQueue::post(std::function<void()> work) { pending().push_back(std::move(work)); }

void MainQueue::drain() {
    std::vector<std::function<void()>> batch;
    batch.swap(pending());
    for (auto& work : batch) work();
}

bool MainQueue::empty() { return pending().empty(); }

}  // namespace nestovo
