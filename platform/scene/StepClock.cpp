#include "platform/scene/StepClock.h"

namespace nestovo::scene {
namespace {
std::uint64_t serial = 0;
int depth = 0;  // a view stepped from inside another view's step still counts as one step
}  // namespace

std::uint64_t StepClock::beginStep() {
    if (depth++ == 0) ++serial;
    return serial;
}

void StepClock::endStep() {
    if (depth > 0) --depth;
}

std::uint64_t StepClock::current() { return serial; }

bool StepClock::inStep() { return depth > 0; }

}  // namespace nestovo::scene
