#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "board/BoardMetrics.h"
#include "board/Database.h"

namespace nestovo::board {

/// Scores as a JSON list ("[2,10]"): how a verified run keeps them and a refusal quotes them.
std::string scoreListText(const std::vector<std::int64_t>& scores);

/// The name of a state the board verified: the SHA-256 of the save file's bytes, or "new" for a
/// game that has no save yet.
inline constexpr const char* kNewGameState = "new";

/// What the board keeps of one player.
struct PlayerRecord {
    std::string id;
    std::string name;
    std::optional<std::int64_t> best;  // the best verified score, if any
    bool bestRelaxed = false;          // that score was played with relaxed play on
    std::int64_t stateVersion = 0;     // grows with every verified run: two runs never both land on one state
    // The start of the newest verified run (a longer recording of the same session replays from
    // here) and where it ended (the next session starts here).
    std::string baseHash = kNewGameState;
    std::optional<std::string> baseSave;
    std::string endHash = kNewGameState;
    std::optional<std::string> endSave;
    bool joinTokenOpen = false;  // a join sent again with its token still gets a key
    std::string keyHash;
    std::string lastRecordingHash;  // of the newest verified run: the same one sent again is known
};

/// One run the board replayed and found to give what the player claimed.
struct VerifiedRun {
    std::string startHash;
    std::optional<std::string> startSave;
    std::string endHash;
    std::optional<std::string> endSave;
    std::vector<std::int64_t> scores;
    std::uint64_t frames = 0;
    std::string recordingHash;
    bool relaxed = false;
};

/// One line of the board.
struct Standing {
    std::int64_t rank = 0;
    std::string name;
    std::int64_t score = 0;
    bool relaxed = false;
};

/// The board's tables behind a few connections: schema migrations, players, verified runs and
/// ranks. The board process keeps nothing else, so several processes on one PostgreSQL database
/// answer alike. Thread-safe: each call has a connection to itself while it runs.
class BoardStore {
public:
    explicit BoardStore(std::unique_ptr<Database> database);
    /// A store over several connections to one database: calls on other threads go on at once,
    /// each on a connection of its own, as long as one is free.
    explicit BoardStore(std::vector<std::unique_ptr<Database>> connections);

    /// The schema version this board writes.
    static int latestSchemaVersion();
    /// Brings the schema up to the latest version, each step once, under the database's write
    /// lock (two processes starting together migrate once). Throws DatabaseError, also for a
    /// database migrated by a newer board.
    void migrate();
    /// The schema version the database holds (0: none).
    int schemaVersion();

    /// Makes a player; nothing when the name (compared by `nameKey`, and by its look-alike key)
    /// is taken. Returns the id.
    /// `joinTokenHash` is the hash of the join's token, if it came with one: the same join sent
    /// again (its answer lost) shows it to `rejoin`.
    std::optional<std::string> createPlayer(const std::string& name, const std::string& nameKey,
                                            const std::string& keyHash,
                                            const std::optional<std::string>& joinTokenHash = std::nullopt);
    /// The join of the player called `nameKey` sent again with its token: the player's key is
    /// replaced by `keyHash` (the key said the first time never arrived) and the player's name
    /// returned. Nothing when no player of that name has that token open.
    std::optional<std::string> rejoin(const std::string& nameKey, const std::string& joinTokenHash,
                                      const std::string& keyHash);
    /// The player's key has been used: the join is done, its token opens nothing any more.
    void forgetJoinToken(const std::string& playerId);
    std::optional<PlayerRecord> playerByKeyHash(const std::string& keyHash);
    /// Stores a verified run on `before`'s state. False when the player's state changed since
    /// `before` was read (another submission landed first): nothing is written then.
    bool recordVerified(const PlayerRecord& before, const VerifiedRun& run);

    /// The scores (as `scoreListText`) and frames of the player's stored run of the recording
    /// `recordingHash` that ended at `endHash`, if there is one.
    std::optional<std::pair<std::string, std::uint64_t>> storedRun(const std::string& playerId,
                                                                   const std::string& recordingHash,
                                                                   const std::string& endHash);
    /// The player's rank (1 + players with a better score), if the player has a verified score.
    std::optional<std::int64_t> rankOf(const std::string& playerId);
    /// The best `count` players, best first; equal scores share a rank, the earlier one first.
    std::vector<Standing> top(int count);
    /// Whether the database answers a query now.
    bool healthy();
    /// Every row of every table, one line each, in a fixed order (tests compare these).
    std::vector<std::string> dump();

    /// Counts each call's time (the wait for the connection included) in `metrics`, if given.
    void setMetrics(BoardMetrics* metrics) { metrics_ = metrics; }

private:
    // One call's hold on a connection of its own, timed (the wait for a free one included).
    struct Turn {
        explicit Turn(BoardStore& store);
        ~Turn();
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        BoardStore& store;
        std::chrono::steady_clock::time_point start;
        Database* db = nullptr;
    };

    std::vector<std::unique_ptr<Database>> connections_;
    std::vector<Database*> free_;
    std::mutex mutex_;
    std::condition_variable freed_;
    BoardMetrics* metrics_ = nullptr;
};

}  // namespace nestovo::board
