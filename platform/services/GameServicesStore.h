#pragma once

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
    /// How a read ahead reads the file: `GameServicesRecord::readFile` (tests hold it back).
    using FileReader =
        std::function<GameServicesRecordFile(const std::filesystem::path&, std::shared_ptr<const OwnIdentifiers>)>;
    /// Starts reading the record on a thread of its own, so that the first report or query takes
    /// it from there instead of reading (a record with thousands of other games' boards takes
    /// tens of milliseconds) on the frame. Call after `setOwnIdentifiers`. Nothing on a page,
    /// which has no threads to start.
    void readAhead(FileReader read = GameServicesRecord::readFile);

    /// A change to the record: a report put into it.
    using Change = std::function<void(GameServicesRecord&)>;
    /// The record (read on first use, and again when the documents directory changed).
    const GameServicesRecord& record();
    /// Changes the record and writes it. Before the first write a damaged file is moved aside.
    void update(const Change& change);
    /// As `update`, for a change the record cannot refuse (the game's own entries), without the
    /// frame waiting for a read ahead still under way: the change waits in memory, and the writer
    /// gets it at once, to apply to what the read finds and write when the read ends. A damaged
    /// file is not written over that way; the change then waits for `settleReadAhead`.
    void updateSoon(Change change);
    /// Once a frame: when changes wait for the read ahead and it has ended, takes the record from
    /// it and applies them (and says what a damaged file needs said). Never waits.
    void settleReadAhead();
    /// Applies and writes the changes that wait for the read ahead, waiting for it if need be:
    /// before the services end, and before the record is read again.
    void keepWhatWaits();
    /// The game's own identifiers, as set (none before).
    bool isOwnAchievement(const std::string& identifier) const { return own_ && own_->achievements.count(identifier); }
    bool isOwnLeaderboard(const std::string& identifier) const { return own_ && own_->leaderboards.count(identifier); }
    /// True while the newest write of the record failed: accepted reports wait in memory.
    bool writesPending() const { return failing_; }
    /// Forgets the record; the next use reads the file again (tests).
    void forget();

private:
    // Makes sure the record is in memory; true when changes that waited for the read ahead were
    // applied to it, so that it must be written.
    bool load();
    void write();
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
        // The same read once a document waiting for it shares it (`read` is then empty).
        std::shared_future<GameServicesRecordFile> shared;
        bool ended() const;
        GameServicesRecordFile take();
    };
    std::optional<ReadAhead> ahead_;
    // Changes made before the read ahead ended, in order; each was handed to the writer too.
    std::vector<Change> waiting_;
};

}  // namespace nestovo::services
