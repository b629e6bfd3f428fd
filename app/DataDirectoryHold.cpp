#include "app/DataDirectoryHold.h"

#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/Console.h"
#include "platform/services/DocumentFiles.h"
#include "platform/services/DocumentWriter.h"
#include "platform/services/Documents.h"
#include "platform/services/GameServicesRecord.h"
#include "state/Game.h"

namespace nestovo::app {

namespace {

std::vector<std::string> dataFileNames() {
    return {state::kSaveFileName, services::GameServicesRecord::kFileName, services::DataDirectoryLock::kFileName};
}

// The path with every symbolic link and ".." resolved, as far as the path exists.
std::filesystem::path resolved(const std::filesystem::path& path) {
    std::error_code error;
    auto result = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    return error ? path : result;
}

}  // namespace

std::optional<DataDirectoryHold> DataDirectoryHold::take(const Options& options, services::DocumentWriter& writer,
                                                         std::string* message) {
    const auto dir = services::Documents(options.dataDir).directory();
    DataDirectoryHold hold(writer);
    std::string reason;
    if (hold.lock_.acquire(dir, &reason) == services::DataDirectoryLock::Outcome::HeldElsewhere) {
        const std::string text = "Another Nestovo is already playing with the data directory " + dir.string() +
                                 "; close it first, or give this one another --data-dir";
        Console::line(text);
        if (message) *message = text;
        return std::nullopt;
    }
    // Nobody else writes here now: any temporary file is a leftover of a killed save.
    if (hold.lock_.held()) services::removeStaleTemporaries(dir, {state::kSaveFileName, services::GameServicesRecord::kFileName});
#ifndef __EMSCRIPTEN__
    // The browser build has no threads; its documents live in memory until the page stores them,
    // so writing on the frame costs nothing there.
    writer.startThread();
#endif
    hold.active_ = true;
    return hold;
}

DataDirectoryHold::DataDirectoryHold(DataDirectoryHold&& other) noexcept
    : writer_(other.writer_), lock_(std::move(other.lock_)), active_(std::exchange(other.active_, false)) {}

DataDirectoryHold::~DataDirectoryHold() {
    if (!active_) return;
    writer_->flush();  // a failure still gets its one console line
    writer_->stopThread();
}

std::optional<std::string> refusedRecordingTarget(const Options& options) {
    if (options.recordFile.empty()) return std::nullopt;
    const auto target = resolved(options.recordFile);
    const auto dir = services::Documents(options.dataDir).directory();
    for (const auto& name : dataFileNames()) {
        const auto dataFile = resolved(dir / name);
        std::error_code error;
        if (target == dataFile || std::filesystem::equivalent(target, dataFile, error))
            return "Will not record over " + dataFile.string() + ", a file the game keeps its progress in";
    }
    return std::nullopt;
}

}  // namespace nestovo::app
