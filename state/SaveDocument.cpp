/*
 * Trims a save's values once, then serialises them on request and remembers why that failed.
 */
#include "state/SaveDocument.h"

#include <nlohmann/json.hpp>

namespace nestovo::state {

SaveDocument::SaveDocument(SaveData data) : data_(std::move(data)) {
    data_.journalTextures.keepNewest(kMaxJournalEntries);
}

std::string SaveDocument::bytes() const {
    try {
        return serializeSaveFile(data_);
    } catch (const nlohmann::json::exception& error) {
        // Saves serialise on the writer's thread while a load may call `failure()`, hence the
        // lock.
        std::lock_guard lock(mutex_);
        failure_ = error.what();
        throw;
    }
}

std::optional<std::string> SaveDocument::failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

}  // namespace nestovo::state
