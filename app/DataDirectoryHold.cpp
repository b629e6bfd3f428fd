#include "app/DataDirectoryHold.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <system_error>
#include <utility>
#include <vector>

#include "app/DesktopSettings.h"
#include "platform/core/Console.h"
#include "platform/services/DocumentFiles.h"
#include "platform/services/DocumentWriter.h"
#include "platform/services/Documents.h"
#include "platform/services/GameServicesRecord.h"
#include "state/Game.h"

namespace nestovo::app {

namespace {

// The documents the game writes into the data directory.
std::vector<std::string> documentNames() { return {state::kSaveFileName, services::GameServicesRecord::kFileName}; }

// The path with every symbolic link and ".." resolved, as far as the path exists.
std::filesystem::path resolved(const std::filesystem::path& path) {
    std::error_code error;
    auto result = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    return error ? path : result;
}

// Every file the game keeps that a recording must not replace: its documents, the copies of
// unreadable ones set aside beside them, the lock, the window's settings and the board's files.
std::vector<std::filesystem::path> keptFiles(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> kept;
    for (const auto& name : documentNames()) kept.push_back(dir / name);
    kept.push_back(dir / services::DataDirectoryLock::kFileName);
    // The board's files: the player's key and the scores waiting to be sent.
    kept.push_back(dir / "board" / "player.json");
    std::error_code queueError;
    for (std::filesystem::directory_iterator it(dir / "board" / "queue", queueError), end; !queueError && it != end;
         it.increment(queueError))
        kept.push_back(it->path());
    const auto settings = DesktopSettings::defaultPath();
    kept.push_back(settings);
    std::error_code error;
    for (const auto& folder : {dir, settings.parent_path()}) {
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            const std::string entry = it->path().filename().string();
            for (const auto& document : documentNames())
                if (services::isSetAsideName(entry, document)) kept.push_back(it->path());
            if (services::isSetAsideName(entry, settings.filename())) kept.push_back(it->path());
        }
        error.clear();
    }
    return kept;
}

}  // namespace

std::optional<DataDirectoryHold> DataDirectoryHold::take(const Options& options, services::DocumentWriter& writer,
                                                         std::string* message) {
    const auto dir = services::Documents(options.dataDir).directory();
    DataDirectoryHold hold(writer);
    std::string reason;
    auto outcome = hold.lock_->acquire(dir, &reason);
#ifdef __EMSCRIPTEN__
    // The browser's storage knows no file locks: the page holds the folder for its tab instead (a
    // Web Lock, taken before the game starts; web/loader.js), and a tab without it must not play.
    if (outcome == services::DataDirectoryLock::Outcome::NotLockable)
        outcome = EM_ASM_INT({ return !window.nestovoHoldsData || window.nestovoHoldsData() ? 1 : 0; }) != 0
                      ? services::DataDirectoryLock::Outcome::Held
                      : services::DataDirectoryLock::Outcome::HeldElsewhere;
#endif
    if (outcome != services::DataDirectoryLock::Outcome::Held) {
        // Without the lock nothing keeps a second game from writing its saves over this one's.
        const std::string text = outcome == services::DataDirectoryLock::Outcome::HeldElsewhere
                                     ? "Another Nestovo is already playing with the data directory " + dir.string() +
                                           "; close it first, or give this one another --data-dir"
                                     : "Cannot lock the data directory " + dir.string() + " (" +
                                           services::DataDirectoryLock::kFileName + ": " + reason +
                                           "); Nestovo will not play where another game could write over its saves. " +
                                           "Make the folder writable and " + services::DataDirectoryLock::kFileName +
                                           " a plain file, or give another --data-dir";
        Console::line(text);
        if (message) *message = text;
        return std::nullopt;
    }
    // Nobody else writes here now: any temporary file of ours is a leftover of a killed save.
    services::removeStaleTemporaries(dir, documentNames());
#ifndef __EMSCRIPTEN__
    // A data directory removed while the game runs is made again by the next save; the lock is
    // then taken again there before anything is written into it, and a game that started there
    // meanwhile keeps it.
    writer.setWriteGuard(
        [lock = hold.lock_.get(), dir](const std::filesystem::path& path) -> std::optional<std::string> {
            if (path.parent_path() != dir) return std::nullopt;
            std::string why;
            switch (lock->keep(dir, &why)) {
                case services::DataDirectoryLock::Outcome::Held: return std::nullopt;
                case services::DataDirectoryLock::Outcome::HeldElsewhere:
                    return "another Nestovo now plays with the data directory";
                case services::DataDirectoryLock::Outcome::NotLockable: break;
            }
            return "the data directory cannot be locked again (" + why + ")";
        });
    // The browser build has no threads; its documents live in memory until the page stores them,
    // so writing on the frame costs nothing there.
    writer.startThread();
#endif
    hold.active_ = true;
    return hold;
}

DataDirectoryHold::DataDirectoryHold(services::DocumentWriter& writer)
    : writer_(&writer), lock_(std::make_unique<services::DataDirectoryLock>()) {}

DataDirectoryHold::DataDirectoryHold(DataDirectoryHold&& other) noexcept
    : writer_(other.writer_), lock_(std::move(other.lock_)), active_(std::exchange(other.active_, false)) {}

DataDirectoryHold::~DataDirectoryHold() {
    if (!active_) return;
    writer_->flush();  // a failure still gets its one console line
    writer_->stopThread();
    writer_->setWriteGuard({});  // the lock goes with this hold
}

std::optional<std::string> refusedRecordingTarget(const Options& options) {
    if (options.recordFile.empty()) return std::nullopt;
    const auto target = resolved(options.recordFile);
    const auto dir = services::Documents(options.dataDir).directory();
    for (const auto& kept : keptFiles(dir)) {
        const auto keptFile = resolved(kept);
        std::error_code error;
        if (target == keptFile || std::filesystem::equivalent(target, keptFile, error))
            return "Will not record over " + keptFile.string() + ", a file the game keeps";
    }
    return std::nullopt;
}

}  // namespace nestovo::app
