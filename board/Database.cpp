#include "board/Database.h"

#include <chrono>
#include <thread>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <string_view>

namespace nestovo::board {

// IMMEDIATE takes SQLite's write lock at once. A plain BEGIN would take it at the first write, and
// a transaction that has read first can then fail if another writer got in between.
void Database::beginWrite() { query(dialect() == Dialect::Sqlite ? "BEGIN IMMEDIATE" : "BEGIN"); }

void Database::commit() { query("COMMIT"); }

// Called while another exception is being handled; swallowing a failed ROLLBACK keeps that first
// exception as the one the caller sees.
void Database::rollback() noexcept {
    try {
        query("ROLLBACK");
    } catch (const DatabaseError&) {
        // Nothing was open, or the connection is gone: either way nothing was committed.
    }
}

bool namesPostgres(const std::string& location) {
    // Only these two URL forms count. Anything else, also a "host=... dbname=..." string, is taken
    // as a SQLite file name.
    const std::string_view text = location;
    return text.starts_with("postgresql://") || text.starts_with("postgres://");
}

namespace {

class SqliteDatabase final : public Database {
public:
    explicit SqliteDatabase(const std::string& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw DatabaseError("cannot open the SQLite database " + file + ": " + why);
        }
        // Another board process (or a backup) may hold the file for a moment: wait rather than fail.
        sqlite3_busy_timeout(db_, 10000);
        // Switching a new file to WAL needs it alone, and SQLite answers "locked" at once rather
        // than wait when boards start together: try again for as long as the busy timeout.
        for (int attempt = 0;; ++attempt) {
            try {
                query("PRAGMA journal_mode=WAL", {});
                break;
            } catch (const DatabaseError&) {
                if (attempt >= 1000) throw;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        query("PRAGMA synchronous=FULL", {});
        query("PRAGMA foreign_keys=ON", {});
    }
    ~SqliteDatabase() override { sqlite3_close(db_); }

    Dialect dialect() const override { return Dialect::Sqlite; }

    std::vector<SqlRow> query(const std::string& sql, const std::vector<SqlValue>& params) override {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK)
            throw DatabaseError(std::string("SQLite: ") + sqlite3_errmsg(db_));
        struct Finalize {
            sqlite3_stmt* s;
            ~Finalize() { sqlite3_finalize(s); }
        } finalize{statement};
        for (std::size_t i = 0; i < params.size(); ++i) {
            // SQLite treats $1 as a name and numbers parameters by first appearance. In the UPDATE
            // of recordVerified $3 comes first and gets index 1, so the index is looked up by
            // name.
            std::string name = "$";
            name += std::to_string(i + 1);
            const int index = sqlite3_bind_parameter_index(statement, name.c_str());
            if (index == 0) continue;
            int rc = SQLITE_OK;
            if (const auto* text = std::get_if<std::string>(&params[i]))
                rc =
                    sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
            else if (const auto* number = std::get_if<std::int64_t>(&params[i]))
                rc = sqlite3_bind_int64(statement, index, *number);
            else
                rc = sqlite3_bind_null(statement, index);
            if (rc != SQLITE_OK) throw DatabaseError(std::string("SQLite: ") + sqlite3_errmsg(db_));
        }
        std::vector<SqlRow> rows;
        for (;;) {
            const int rc = sqlite3_step(statement);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) throw DatabaseError(std::string("SQLite: ") + sqlite3_errmsg(db_));
            SqlRow row;
            const int columns = sqlite3_column_count(statement);
            for (int c = 0; c < columns; ++c) {
                // The type must be read before the text: asking for text may convert the value,
                // and its type is undefined afterwards.
                if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
                    row.emplace_back();
                } else {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                    row.emplace_back(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, c))));
                }
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

private:
    sqlite3* db_ = nullptr;
};

class PostgresDatabase final : public Database {
public:
    explicit PostgresDatabase(const std::string& conninfo) : connection_(PQconnectdb(conninfo.c_str())) {
        if (!connection_ || PQstatus(connection_) != CONNECTION_OK) {
            const std::string why = connection_ ? PQerrorMessage(connection_) : "out of memory";
            PQfinish(connection_);
            // The connection string may hold a password: it is not repeated here.
            throw DatabaseError("cannot connect to PostgreSQL: " + firstLine(why));
        }
        // Otherwise libpq would print a notice to stderr each time CREATE TABLE IF NOT EXISTS
        // finds its table.
        query("SET client_min_messages TO WARNING", {});
    }
    ~PostgresDatabase() override { PQfinish(connection_); }

    Dialect dialect() const override { return Dialect::Postgres; }

    std::vector<SqlRow> query(const std::string& sql, const std::vector<SqlValue>& params) override {
        // A server restart drops the connection: one reset, outside any transaction, brings it back.
        if (PQstatus(connection_) != CONNECTION_OK) PQreset(connection_);
        // Sized once and not grown later, because values points into these strings. A parameter
        // that is neither text nor number keeps its nullptr, which libpq sends as NULL.
        std::vector<std::string> texts(params.size());
        std::vector<const char*> values(params.size(), nullptr);
        for (std::size_t i = 0; i < params.size(); ++i) {
            if (const auto* text = std::get_if<std::string>(&params[i])) {
                values[i] = text->c_str();
            } else if (const auto* number = std::get_if<std::int64_t>(&params[i])) {
                texts[i] = std::to_string(*number);
                values[i] = texts[i].c_str();
            }
        }
        // No types are sent, so the server infers them, helped by casts like those in
        // recordVerified. The final 0 asks for results as text.
        PGresult* result = PQexecParams(connection_, sql.c_str(), static_cast<int>(params.size()), nullptr,
                                        values.data(), nullptr, nullptr, 0);
        struct Clear {
            PGresult* r;
            ~Clear() { PQclear(r); }
        } clear{result};
        const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
        // Statements that return rows end in TUPLES_OK, the others in COMMAND_OK with a row count
        // of 0, which gives an empty list.
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
            throw DatabaseError("PostgreSQL: " + firstLine(PQerrorMessage(connection_)));
        std::vector<SqlRow> rows;
        const int count = PQntuples(result);
        const int columns = PQnfields(result);
        for (int r = 0; r < count; ++r) {
            SqlRow row;
            for (int c = 0; c < columns; ++c) {
                if (PQgetisnull(result, r, c))
                    row.emplace_back();
                else
                    row.emplace_back(
                        std::string(PQgetvalue(result, r, c), static_cast<std::size_t>(PQgetlength(result, r, c))));
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

private:
    static std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

    PGconn* connection_ = nullptr;
};

}  // namespace

std::unique_ptr<Database> openDatabase(const std::string& location) {
    // A failed connection or open throws, so the pointer returned is not null. A missing SQLite
    // file is created.
    if (namesPostgres(location)) return std::make_unique<PostgresDatabase>(location);
    return std::make_unique<SqliteDatabase>(location);
}

}  // namespace nestovo::board
