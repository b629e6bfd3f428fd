#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace nestovo::board {

/// A failure of the database itself (connection lost, disk full, a constraint): never the
/// client's fault, never shown to it in detail.
struct DatabaseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// A statement parameter: NULL, text or a 64-bit integer.
using SqlValue = std::variant<std::nullptr_t, std::string, std::int64_t>;
/// One result row, each column as text (NULL as nothing).
using SqlRow = std::vector<std::optional<std::string>>;

/// One connection to the board's database. Statements use the numbered placeholders $1, $2 …
/// in both dialects, and every outside value is a bound parameter, never part of the text.
/// Not thread-safe: the store serialises its use.
class Database {
public:
    enum class Dialect { Sqlite, Postgres };

    virtual ~Database() = default;
    virtual Dialect dialect() const = 0;
    /// Runs one statement and returns its rows (RETURNING rows too). Throws DatabaseError.
    virtual std::vector<SqlRow> query(const std::string& sql, const std::vector<SqlValue>& params = {}) = 0;

    /// Starts a transaction that will write: it takes the database's write lock at once, so two
    /// writers never both read a row and then both change it.
    void beginWrite();
    void commit();
    void rollback() noexcept;
};

/// Opens `location`: a "postgresql://" or "postgres://" connection string, or else an SQLite file
/// (made when missing). Throws DatabaseError with a line saying what failed.
std::unique_ptr<Database> openDatabase(const std::string& location);

/// Whether `location` names a PostgreSQL server rather than an SQLite file.
bool namesPostgres(const std::string& location);

}  // namespace nestovo::board
