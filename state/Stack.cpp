/*
 * Adds birds to the tower, either up to a limit or just when it is empty.
 */
#include "state/Stack.h"

#include "platform/core/Console.h"

namespace nestovo::state {

bool Stack::addBird(int limit, const std::string& type) {
    // Signed, so a zero or negative limit refuses.
    const auto count = static_cast<long long>(birds.size());
    if (count < limit) {
        birds.emplace_back(type);
        return true;
    }
    Console::line("Maximum birds added");
    return false;
}

bool Stack::addCowbirdIfEmpty() {
    if (!birds.empty()) return false;
    birds.emplace_back("cowbird");
    return true;
}

}  // namespace nestovo::state
