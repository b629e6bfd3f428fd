#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/Options.h"
#include "platform/services/DataDirectoryLock.h"
#include "platform/services/DocumentWriter.h"

namespace nestovo::app {

/// Exit status of a game that finds its data directory in use by another game, or cannot lock it.
inline constexpr int kExitDataDirectoryInUse = 3;

/// The program's hold on its data directory for one run. Taking it locks the directory (a
/// second game on it is refused, and so is a directory that cannot be locked), removes the temporary files that killed
/// saves left behind, and starts writing saves off the frame; letting it go writes the newest saves before the process
/// ends. SIGTERM, SIGINT, SIGHUP and SIGQUIT write them too (`flushWritesOnTerminationSignals`).
class DataDirectoryHold {
public:
    /// Takes the data directory the options name. Empty, after one console line, when another
    /// game holds it or it cannot be locked; `message` then holds the text for the player.
    static std::optional<DataDirectoryHold> take(const Options& options, services::DocumentWriter& writer,
                                                 std::string* message);
    /// Writes what is pending and stops the writer thread.
    ~DataDirectoryHold();
    DataDirectoryHold(DataDirectoryHold&&) noexcept;
    DataDirectoryHold& operator=(DataDirectoryHold&&) = delete;
    DataDirectoryHold(const DataDirectoryHold&) = delete;
    DataDirectoryHold& operator=(const DataDirectoryHold&) = delete;

private:
    explicit DataDirectoryHold(services::DocumentWriter& writer);
    services::DocumentWriter* writer_;
    // Where the writer's guard finds it, however the hold is moved.
    std::unique_ptr<services::DataDirectoryLock> lock_;
    bool active_ = false;
};

/// Why `--record` must not write where it points, or empty when it may: a recording opened over
/// the save file (or any other file the game keeps: the game-services record, copies of
/// unreadable files set aside, the lock, the window's settings, the board's key and queue) would replace what the
/// player has.
std::optional<std::string> refusedRecordingTarget(const Options& options);

}  // namespace nestovo::app
