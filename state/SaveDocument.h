#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "platform/services/Document.h"
#include "state/SaveFile.h"

namespace nestovo::state {

/// One save handed to the writer: the values, kept as they are, and serialised only when the
/// writer is about to write them (off the frame). A later load takes the values from here
/// instead of reading and parsing the file again.
class SaveDocument final : public services::Document {
public:
    /// The values of a save; a journal over `kMaxJournalEntries` keeps its newest entries, as
    /// the file would.
    explicit SaveDocument(SaveData data);

    /// The compact JSON text (`serializeSaveFile`). Throws when a string cannot be written.
    std::string bytes() const override;
    const SaveData& data() const { return data_; }
    /// Why the bytes could not be made, once that was tried and failed.
    std::optional<std::string> failure() const;

private:
    SaveData data_;
    mutable std::mutex mutex_;
    mutable std::optional<std::string> failure_;
};

}  // namespace nestovo::state
