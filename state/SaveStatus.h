#pragma once

#include <optional>
#include <string>

namespace nestovo::state {

/// Whether the player's progress reaches the disk, as the newest finished save found. Saves are
/// written off the frame, so their outcome arrives later, on the main thread. Main thread only.
class SaveStatus {
public:
    /// True while the newest finished save failed: the window shows a notice.
    static bool progressNotSaved();
    /// Takes the outcome of a save: one console line when saving starts failing, one when it
    /// works again, nothing while it goes on as it was.
    static void noteOutcome(const std::optional<std::string>& error);
    /// Back to "saving works" without a word (tests).
    static void reset();
};

}  // namespace nestovo::state
