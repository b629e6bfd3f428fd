#include "state/SaveStatus.h"

#include "platform/core/Console.h"

namespace nestovo::state {

namespace {
bool& failing() {
    static bool flag = false;
    return flag;
}
}  // namespace

bool SaveStatus::progressNotSaved() { return failing(); }

void SaveStatus::noteOutcome(const std::optional<std::string>& error) {
    if (error && !failing()) {
        // Said once: a read-only or full disk fails every save of the session the same way.
        Console::line("Could not save the game (" + *error + "); progress is not being saved");
        failing() = true;
    } else if (!error && failing()) {
        Console::line("Saving the game works again");
        failing() = false;
    }
}

void SaveStatus::reset() { failing() = false; }

}  // namespace nestovo::state
