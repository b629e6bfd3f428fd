#pragma once

#include <filesystem>

#include "platform/services/DamagedFiles.h"
#include "platform/services/DocumentWriter.h"
#include "platform/services/Documents.h"
#include "platform/services/SaveStatus.h"

namespace nestovo::services {
class ServicesHub;
}

namespace nestovo::state {

/// The name of the save file inside the documents directory.
inline constexpr const char* kSaveFileName = "nestovo20.json";

/// Where a game's progress is kept: the save file in a documents directory, the writer that
/// writes it off the frame (which also knows what it has not yet got onto the disk), where the
/// outcome of each save is told, and where a save file that could not be loaded is remembered
/// (so that the first save moves it aside). All must outlive the store.
struct SaveStore {
    const services::Documents* documents = nullptr;
    services::DocumentWriter* writer = nullptr;
    services::SaveStatus* status = nullptr;
    services::DamagedFiles* damaged = nullptr;

    /// The save file, its folder made again if someone removed it while the game runs.
    std::filesystem::path file() const { return documents->directory() / kSaveFileName; }

    /// The save file of the services' documents directory, written by their writer, its
    /// outcome told to their save status.
    static SaveStore of(services::ServicesHub& services);
};

}  // namespace nestovo::state
