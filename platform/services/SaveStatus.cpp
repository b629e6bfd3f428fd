#include "platform/services/SaveStatus.h"

#include "platform/core/Console.h"

namespace nestovo::services {

void SaveStatus::noteOutcome(const std::optional<std::string>& error) {
    if (error && !failing_) {
        // Said once: a read-only or full disk fails every save of the session the same way.
        Console::line("Could not save the game (" + *error + "); progress is not being saved");
        failing_ = true;
    } else if (!error && failing_) {
        Console::line("Saving the game works again");
        failing_ = false;
    }
}

}  // namespace nestovo::services
