#include "board/BoardStore.h"

#include <chrono>

#include "board/Hashing.h"
#include "board/RequestReader.h"

namespace nestovo::board {

namespace {

// Each step of the schema, in order; a step is never edited once released, only followed.
const std::vector<std::vector<std::string>>& migrations() {
    static const std::vector<std::vector<std::string>> steps = {
        {
            "CREATE TABLE players ("
            " id TEXT PRIMARY KEY,"
            " name TEXT NOT NULL,"
            " name_key TEXT NOT NULL UNIQUE,"
            " key_hash TEXT NOT NULL UNIQUE,"
            " created_at BIGINT NOT NULL,"
            " best BIGINT,"
            " best_at BIGINT,"
            " state_version BIGINT NOT NULL DEFAULT 0,"
            " base_hash TEXT NOT NULL DEFAULT 'new',"
            " base_save TEXT,"
            " end_hash TEXT NOT NULL DEFAULT 'new',"
            " end_save TEXT)",
            "CREATE INDEX players_by_best ON players (best DESC, best_at, name_key)",
            "CREATE TABLE verified_runs ("
            " id TEXT PRIMARY KEY,"
            " player_id TEXT NOT NULL REFERENCES players (id),"
            " verified_at BIGINT NOT NULL,"
            " start_hash TEXT NOT NULL,"
            " end_hash TEXT NOT NULL,"
            " scores TEXT NOT NULL,"
            " best BIGINT,"
            " frames BIGINT NOT NULL,"
            " recording_hash TEXT NOT NULL)",
            "CREATE INDEX verified_runs_by_player ON verified_runs (player_id, verified_at)",
        },
        // A join sent again (its answer was lost) is known by its token, until the key is used.
        {
            "ALTER TABLE players ADD COLUMN join_token_hash TEXT",
        },
        // A submission sent again after its answer was lost is known, and not stored twice.
        {
            "ALTER TABLE players ADD COLUMN last_recording_hash TEXT",
        },
        // Equal scores are ordered by when each was stored, counted by the database itself and
        // not by the clock of whichever board process stored it.
        {
            "ALTER TABLE players ADD COLUMN best_order BIGINT",
            "UPDATE players SET best_order = best_at",
            "CREATE INDEX players_by_order ON players (best_order)",
            "CREATE INDEX players_by_best_order ON players (best DESC, best_order, name_key)",
            "DROP INDEX players_by_best",
        },
        // Names a reader cannot tell apart (case, I l 1, O 0) are one name for new players;
        // players made before keep theirs, even where two of them read alike.
        {
            "ALTER TABLE players ADD COLUMN look_key TEXT",
            "UPDATE players SET look_key = replace(replace(replace(name_key, 'i', 'l'), '1', 'l'), '0', 'o')",
            "CREATE INDEX players_by_look ON players (look_key)",
        },
        // How many players hold each best score, kept with every new best: a rank is a sum over
        // the scores above it, whose number does not grow with the players.
        {
            "CREATE TABLE best_counts (best BIGINT PRIMARY KEY, players BIGINT NOT NULL)",
            "INSERT INTO best_counts (best, players) SELECT best, COUNT(*) FROM players WHERE best IS NOT NULL"
            " GROUP BY best",
        },
        // The run that set each player's best, kept for audits when the runs between are let go.
        {
            "ALTER TABLE players ADD COLUMN best_run TEXT",
            "UPDATE players SET best_run = (SELECT id FROM verified_runs AS run WHERE run.player_id = players.id"
            " AND run.best = players.best ORDER BY run.verified_at LIMIT 1)",
        },
        // A best played with relaxed play on (longer hovers) is ranked with the others and marked.
        {
            "ALTER TABLE players ADD COLUMN best_relaxed BIGINT NOT NULL DEFAULT 0",
        },
    };
    return steps;
}

std::int64_t nowMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// MAX over an empty table gives one row holding NULL, which becomes 0 here: that is how a fresh
// database gets version 0.
std::int64_t number(const std::optional<std::string>& text) { return text ? std::stoll(*text) : 0; }

SqlValue optionalText(const std::optional<std::string>& text) { return text ? SqlValue(*text) : SqlValue(nullptr); }

// Runs `work` inside a write transaction, rolled back when it throws.
template <typename Work>
auto inWriteTransaction(Database& db, Work&& work) {
    // Begun outside the try, since a failed begin leaves nothing to roll back. The callers hold
    // mutex_, so no other thread's statement can slip into the transaction.
    db.beginWrite();
    try {
        // The lambda must return a value, which is why migrate returns a 0 nobody reads. Returning
        // false or nullopt still commits; only an exception undoes the work.
        auto result = work();
        db.commit();
        return result;
    } catch (...) {
        db.rollback();
        throw;
    }
}

}  // namespace

std::string scoreListText(const std::vector<std::int64_t>& scores) {
    std::string out = "[";
    for (std::size_t i = 0; i < scores.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(scores[i]);
    }
    return out + "]";
}

BoardStore::BoardStore(std::unique_ptr<Database> database) {
    connections_.push_back(std::move(database));
    free_.push_back(connections_.back().get());
}

BoardStore::BoardStore(std::vector<std::unique_ptr<Database>> connections) : connections_(std::move(connections)) {
    if (connections_.empty()) throw DatabaseError("a board needs a database connection");
    for (const auto& connection : connections_) free_.push_back(connection.get());
}

BoardStore::Turn::Turn(BoardStore& owner) : store(owner), start(std::chrono::steady_clock::now()) {
    std::unique_lock lock(owner.mutex_);
    owner.freed_.wait(lock, [&] { return !owner.free_.empty(); });
    db = owner.free_.back();
    owner.free_.pop_back();
}

BoardStore::Turn::~Turn() {
    {
        std::lock_guard lock(store.mutex_);
        store.free_.push_back(db);
    }
    store.freed_.notify_one();
    if (store.metrics_)
        store.metrics_->database(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

int BoardStore::latestSchemaVersion() { return static_cast<int>(migrations().size()); }

int BoardStore::schemaVersion() {
    const Turn turn(*this);
    turn.db->query(
        "CREATE TABLE IF NOT EXISTS schema_migrations (version BIGINT PRIMARY KEY, applied_at BIGINT NOT NULL)");
    const auto rows = turn.db->query("SELECT MAX(version) FROM schema_migrations");
    return rows.empty() ? 0 : static_cast<int>(number(rows.front().front()));
}

void BoardStore::migrate() {
    const Turn turn(*this);
    inWriteTransaction(*turn.db, [&] {
        // Boards starting at once: the first takes the lock before anything, even the version
        // table, is made; the others wait here and then find nothing to do. (SQLite's write
        // transaction is that lock already.)
        if (turn.db->dialect() == Database::Dialect::Postgres)
            turn.db->query("SELECT pg_advisory_xact_lock(7402519386)");  // the board's own number
        turn.db->query(
            "CREATE TABLE IF NOT EXISTS schema_migrations (version BIGINT PRIMARY KEY, applied_at BIGINT NOT NULL)");
        const auto rows = turn.db->query("SELECT MAX(version) FROM schema_migrations");
        const int current = rows.empty() ? 0 : static_cast<int>(number(rows.front().front()));
        if (current > latestSchemaVersion())
            throw DatabaseError("the database has schema version " + std::to_string(current) +
                                ", newer than this board's " + std::to_string(latestSchemaVersion()));
        for (int version = current + 1; version <= latestSchemaVersion(); ++version) {
            for (const auto& statement : migrations()[static_cast<std::size_t>(version - 1)]) turn.db->query(statement);
            turn.db->query("INSERT INTO schema_migrations (version, applied_at) VALUES ($1, $2)",
                           {std::int64_t{version}, nowMilliseconds()});
        }
        return 0;
    });
}

std::optional<std::string> BoardStore::createPlayer(const std::string& name, const std::string& nameKey,
                                                    const std::string& keyHash,
                                                    const std::optional<std::string>& joinTokenHash) {
    const Turn turn(*this);
    const std::string id = newIdentifier();
    const std::string lookKey = lookAlikeKey(nameKey);
    try {
        return inWriteTransaction(*turn.db, [&]() -> std::optional<std::string> {
            // Joins take turns across board processes: the look-alike key has no unique index
            // (older players may share one), so the look and the insert must not interleave.
            if (turn.db->dialect() == Database::Dialect::Postgres)
                turn.db->query("SELECT pg_advisory_xact_lock(7402519388)");
            if (!turn.db->query("SELECT 1 FROM players WHERE name_key = $1 OR look_key = $2", {nameKey, lookKey})
                     .empty())
                return std::nullopt;
            turn.db->query(
                "INSERT INTO players (id, name, name_key, key_hash, created_at, join_token_hash, look_key)"
                " VALUES ($1, $2, $3, $4, $5, $6, $7)",
                {id, name, nameKey, keyHash, nowMilliseconds(), optionalText(joinTokenHash), lookKey});
            return id;
        });
    } catch (const DatabaseError&) {
        // Another process took the name between our look and our insert: the unique index said no.
        if (!turn.db->query("SELECT 1 FROM players WHERE name_key = $1", {nameKey}).empty()) return std::nullopt;
        throw;
    }
}

std::optional<std::string> BoardStore::rejoin(const std::string& nameKey, const std::string& joinTokenHash,
                                              const std::string& keyHash) {
    const Turn turn(*this);
    const auto rows = inWriteTransaction(*turn.db, [&] {
        return turn.db->query(
            "UPDATE players SET key_hash = $3 WHERE name_key = $1 AND join_token_hash = $2 RETURNING name",
            {nameKey, joinTokenHash, keyHash});
    });
    if (rows.empty()) return std::nullopt;
    return rows.front().front().value_or("");
}

void BoardStore::forgetJoinToken(const std::string& playerId) {
    const Turn turn(*this);
    turn.db->query("UPDATE players SET join_token_hash = NULL WHERE id = $1", {playerId});
}

std::optional<PlayerRecord> BoardStore::playerByKeyHash(const std::string& keyHash) {
    const Turn turn(*this);
    const auto rows = turn.db->query(
        "SELECT id, name, best, state_version, base_hash, base_save, end_hash, end_save,"
        " CASE WHEN join_token_hash IS NULL THEN 0 ELSE 1 END, last_recording_hash, best_relaxed FROM players"
        " WHERE key_hash = $1",
        {keyHash});
    if (rows.empty()) return std::nullopt;
    const SqlRow& row = rows.front();
    PlayerRecord player;
    player.id = row[0].value_or("");
    player.name = row[1].value_or("");
    if (row[2]) player.best = number(row[2]);
    player.stateVersion = number(row[3]);
    player.baseHash = row[4].value_or(kNewGameState);
    player.baseSave = row[5];
    player.endHash = row[6].value_or(kNewGameState);
    player.endSave = row[7];
    player.joinTokenOpen = number(row[8]) != 0;
    player.lastRecordingHash = row[9].value_or("");
    player.keyHash = keyHash;
    player.bestRelaxed = number(row[10]) != 0;
    return player;
}

bool BoardStore::recordVerified(const PlayerRecord& before, const VerifiedRun& run) {
    std::optional<std::int64_t> best;
    for (const auto score : run.scores)
        if (!best || score > *best) best = score;
    const SqlValue bestValue = best ? SqlValue(*best) : SqlValue(nullptr);
    const std::int64_t now = nowMilliseconds();
    const Turn turn(*this);
    return inWriteTransaction(*turn.db, [&] {
        // New bests take their turn across all board processes, so each reads the order the one
        // before it wrote. (SQLite's write transaction is that turn already.)
        if (best && turn.db->dialect() == Database::Dialect::Postgres)
            turn.db->query("SELECT pg_advisory_xact_lock(7402519387)");
        const auto updated = turn.db->query(
            "UPDATE players SET state_version = state_version + 1,"
            " base_hash = $3, base_save = $4, end_hash = $5, end_save = $6, last_recording_hash = $9,"
            " best_at = CASE WHEN CAST($7 AS BIGINT) IS NOT NULL AND (best IS NULL OR CAST($7 AS BIGINT) > best)"
            "  THEN CAST($8 AS BIGINT) ELSE best_at END,"
            " best_order = CASE WHEN CAST($7 AS BIGINT) IS NOT NULL AND (best IS NULL OR CAST($7 AS BIGINT) > best)"
            "  THEN (SELECT COALESCE(MAX(best_order), 0) + 1 FROM players) ELSE best_order END,"
            " best = CASE WHEN CAST($7 AS BIGINT) IS NOT NULL AND (best IS NULL OR CAST($7 AS BIGINT) > best)"
            "  THEN CAST($7 AS BIGINT) ELSE best END"
            " WHERE id = $1 AND state_version = $2 RETURNING id",
            {before.id, before.stateVersion, run.startHash, optionalText(run.startSave), run.endHash,
             optionalText(run.endSave), bestValue, now, run.recordingHash});
        if (updated.empty()) return false;
        const std::string runId = newIdentifier();
        // The state did not change since `before` was read, so its best is the one replaced.
        if (best && (!before.best || *best > *before.best)) {
            if (before.best)
                turn.db->query("UPDATE best_counts SET players = players - 1 WHERE best = $1", {*before.best});
            turn.db->query(
                "INSERT INTO best_counts (best, players) VALUES ($1, 1)"
                " ON CONFLICT (best) DO UPDATE SET players = best_counts.players + 1",
                {*best});
            turn.db->query("UPDATE players SET best_run = $2, best_relaxed = $3 WHERE id = $1",
                           {before.id, runId, std::int64_t{run.relaxed ? 1 : 0}});
        }
        turn.db->query(
            "INSERT INTO verified_runs (id, player_id, verified_at, start_hash, end_hash, scores, best, frames,"
            " recording_hash) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)",
            {runId, before.id, now, run.startHash, run.endHash, scoreListText(run.scores), bestValue,
             static_cast<std::int64_t>(run.frames), run.recordingHash});
        // Kept of a player's runs: the newest (a resend of it is known) and the one that set the
        // best (what an audit of the board's top asks for). The states to chain on live with the
        // player; the runs in between would only grow the table with every submission.
        turn.db->query(
            "DELETE FROM verified_runs WHERE player_id = $1 AND id <> $2"
            " AND id <> COALESCE((SELECT best_run FROM players WHERE id = $1), '')",
            {before.id, runId});
        return true;
    });
}

std::optional<std::pair<std::string, std::uint64_t>> BoardStore::storedRun(const std::string& playerId,
                                                                           const std::string& recordingHash,
                                                                           const std::string& endHash) {
    const Turn turn(*this);
    const auto rows = turn.db->query(
        "SELECT scores, frames FROM verified_runs WHERE player_id = $1 AND recording_hash = $2 AND end_hash = $3"
        " LIMIT 1",
        {playerId, recordingHash, endHash});
    if (rows.empty()) return std::nullopt;
    return std::pair{rows.front()[0].value_or(""), static_cast<std::uint64_t>(number(rows.front()[1]))};
}

std::optional<std::int64_t> BoardStore::rankOf(const std::string& playerId) {
    const Turn turn(*this);
    const auto rows = turn.db->query(
        "SELECT (SELECT COALESCE(SUM(players), 0) FROM best_counts WHERE best_counts.best > me.best) + 1"
        " FROM players AS me WHERE me.id = $1 AND me.best IS NOT NULL",
        {playerId});
    if (rows.empty()) return std::nullopt;
    return number(rows.front().front());
}

std::vector<Standing> BoardStore::top(int count) {
    const Turn turn(*this);
    const auto rows = turn.db->query(
        "SELECT name, best, best_relaxed FROM players WHERE best IS NOT NULL"
        " ORDER BY best DESC, best_order ASC, name_key ASC"
        " LIMIT $1",
        {std::int64_t{count}});
    std::vector<Standing> standings;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Standing standing{static_cast<std::int64_t>(i) + 1, rows[i][0].value_or(""), number(rows[i][1]),
                          number(rows[i][2]) != 0};
        if (i > 0 && standing.score == standings.back().score) standing.rank = standings.back().rank;
        standings.push_back(std::move(standing));
    }
    return standings;
}

bool BoardStore::healthy() {
    const Turn turn(*this);
    try {
        return !turn.db->query("SELECT 1").empty();
    } catch (const DatabaseError&) {
        return false;
    }
}

std::vector<std::string> BoardStore::dump() {
    const Turn turn(*this);
    std::vector<std::string> lines;
    const auto add = [&](const std::string& table, const std::string& sql) {
        for (const auto& row : turn.db->query(sql)) {
            std::string line = table;
            for (const auto& column : row) {
                line += '|';
                line += column.value_or("NULL");
            }
            lines.push_back(std::move(line));
        }
    };
    add("schema_migrations", "SELECT version FROM schema_migrations ORDER BY version");
    add("players", "SELECT * FROM players ORDER BY id");
    add("verified_runs", "SELECT * FROM verified_runs ORDER BY id");
    add("best_counts", "SELECT best, players FROM best_counts WHERE players > 0 ORDER BY best");
    return lines;
}

}  // namespace nestovo::board
