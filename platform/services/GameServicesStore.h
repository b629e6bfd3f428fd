#pragma once

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "platform/services/DamagedFiles.h"
#include "platform/services/DocumentWriter.h"
#include "platform/services/Documents.h"
#include "platform/services/GameServicesRecord.h"

namespace nestovo::services {

/// The game-services record of the documents directory, read from disk once and then kept in
/// memory: reports change it here and hand a copy to the `DocumentWriter`, which serialises it
/// off the frame; queries read it here. When
/// the file cannot be written, what was accepted stays in memory and goes to disk with the next
/// write. Main thread only.
class GameServicesStore {
public:
    /// The record of `documents`' directory, written through `writer`, a damaged file remembered
    /// in `damaged`; all must outlive the store.
    GameServicesStore(const Documents& documents, DocumentWriter& writer, DamagedFiles& damaged)
        : documents_(documents), writer_(writer), damaged_(damaged) {}
    GameServicesStore(const GameServicesStore&) = delete;
    GameServicesStore& operator=(const GameServicesStore&) = delete;

    /// The game's own identifiers: kept first and never refused for want of room. Set before the
    /// record is first used; a record already read is read again.
    void setOwnIdentifiers(OwnIdentifiers own);
    /// Starts reading the record on a thread of its own, so that the first report or query takes
    /// it from there instead of reading (a record with thousands of other games' boards takes
    /// tens of milliseconds) on the frame. Call after `setOwnIdentifiers`. Nothing on a page,
    /// which has no threads to start.
    void readAhead();
    /// The record (read on first use, and again when the documents directory changed).
    const GameServicesRecord& record();
    /// Changes the record and writes it. Before the first write a damaged file is moved aside.
    void update(const std::function<void(GameServicesRecord&)>& change);
    /// True while the newest write of the record failed: accepted reports wait in memory.
    bool writesPending() const { return failing_; }
    /// Forgets the record; the next use reads the file again (tests).
    void forget();

private:
    void noteOutcome(const std::optional<std::string>& error);

    const Documents& documents_;
    DocumentWriter& writer_;
    DamagedFiles& damaged_;
    std::filesystem::path file_;
    std::optional<GameServicesRecord> record_;
    std::shared_ptr<const OwnIdentifiers> own_;
    bool failing_ = false;
    struct ReadAhead {
        std::filesystem::path file;
        std::future<GameServicesRecordFile> read;
    };
    std::optional<ReadAhead> ahead_;
};

}  // namespace nestovo::services
