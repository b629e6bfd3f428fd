#pragma once

#include <optional>
#include <string>

#include "app/Options.h"
#include "platform/services/DocumentWriter.h"
#include "platform/services/DataDirectoryLock.h"

namespace nestovo::app {

/// Exit status of a game that finds its data directory in use by another game.
inline constexpr int kExitDataDirectoryInUse = 3;

/// The program's hold on its data directory for one run. Taking it locks the directory (a
/// second game on it is refused), removes the temporary files that killed saves left behind,
/// and starts writing saves off the frame; letting it go writes the newest saves before the
/// process ends. SIGTERM and SIGINT write them too (`flushWritesOnTerminationSignals`).
class DataDirectoryHold {
public:
    /// Takes the data directory the options name. Empty, after one console line, when another
    /// game holds it; `message` then holds the text for the player.
    static std::optional<DataDirectoryHold> take(const Options& options, services::DocumentWriter& writer,
                                                 std::string* message);
    /// Writes what is pending and stops the writer thread.
    ~DataDirectoryHold();
    DataDirectoryHold(DataDirectoryHold&&) noexcept;
    DataDirectoryHold& operator=(DataDirectoryHold&&) = delete;
    DataDirectoryHold(const DataDirectoryHold&) = delete;
    DataDirectoryHold& operator=(const DataDirectoryHold&) = delete;

private:
    explicit DataDirectoryHold(services::DocumentWriter& writer) : writer_(&writer) {}
    services::DocumentWriter* writer_;
    services::DataDirectoryLock lock_;
    bool active_ = false;
};

/// Why `--record` must not write where it points, or empty when it may: a recording opened over
/// the save file (or another file of the data directory) would replace the player's progress.
std::optional<std::string> refusedRecordingTarget(const Options& options);

}  // namespace nestovo::app
