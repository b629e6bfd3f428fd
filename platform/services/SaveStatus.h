#pragma once

#include <optional>
#include <string>

namespace nestovo::services {

/// Whether the player's progress reaches the disk, as the newest finished save found. Saves are
/// written off the frame, so their outcome arrives later, on the main thread. Main thread only.
class SaveStatus {
public:
    /// True while the newest finished save failed: the window shows a notice.
    bool progressNotSaved() const { return failing_; }
    /// Takes the outcome of a save: one console line when saving starts failing, one when it
    /// works again, nothing while it goes on as it was.
    void noteOutcome(const std::optional<std::string>& error);

private:
    bool failing_ = false;
};

}  // namespace nestovo::services
