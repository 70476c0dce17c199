// A thin RAII layer over the SQLite 3 C API: a connection, prepared statements with bound
// parameters, and a transaction that rolls back unless committed. Every failure throws
// sqlite_error with SQLite's extended result code.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace torumea {

struct sqlite_error : std::runtime_error {
    sqlite_error(int code, int system_errno, const std::string& what);
    int code;         // the extended result code; code & 0xff is the primary one
    int system_errno; // the system's error behind an input/output failure, or 0
};

class sqlite_db {
public:
    // Opens (create: or creates) the database file. Throws sqlite_error.
    sqlite_db(const std::filesystem::path& file, bool create);
    ~sqlite_db();
    sqlite_db(sqlite_db&&) noexcept;
    sqlite_db& operator=(sqlite_db&&) noexcept;
    sqlite_db(const sqlite_db&) = delete;
    sqlite_db& operator=(const sqlite_db&) = delete;

    // Runs statements without parameters (fixed text of our own, never user text).
    void execute(const char* sql);
    // The integer a statement's first row holds, as of PRAGMA user_version.
    std::int64_t integer(const char* sql);
    std::int64_t last_insert_rowid() const;
    sqlite3* handle() const { return db_; }
    // Throws sqlite_error for a result code that is not a success.
    void check(int result) const;

private:
    sqlite3* db_ = nullptr;
};

class sqlite_statement {
public:
    sqlite_statement(const sqlite_db&, std::string_view sql);
    ~sqlite_statement();
    sqlite_statement(sqlite_statement&&) noexcept;
    sqlite_statement& operator=(sqlite_statement&&) noexcept;
    sqlite_statement(const sqlite_statement&) = delete;
    sqlite_statement& operator=(const sqlite_statement&) = delete;

    // Parameters count from 1, as in SQLite.
    sqlite_statement& bind(int index, std::int64_t);
    sqlite_statement& bind(int index, std::string_view text);
    sqlite_statement& bind_blob(int index, std::string_view bytes);
    sqlite_statement& bind_null(int index);
    sqlite_statement& bind(int index, const std::optional<std::int64_t>&);

    // True while there is a row; false when done.
    bool step();
    // Steps a statement that returns no rows.
    void run();
    // Ready to bind and step again.
    void reset();

    std::int64_t integer(int column) const;
    std::optional<std::int64_t> optional_integer(int column) const;
    std::string text(int column) const; // text or blob bytes; empty for NULL
    // The same without a copy, valid until the next step or reset.
    std::string_view text_view(int column) const;

private:
    const sqlite_db* db_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
};

// BEGIN IMMEDIATE on construction, ROLLBACK on destruction unless commit() succeeded.
class sqlite_transaction {
public:
    explicit sqlite_transaction(sqlite_db&);
    ~sqlite_transaction();
    sqlite_transaction(const sqlite_transaction&) = delete;
    sqlite_transaction& operator=(const sqlite_transaction&) = delete;
    void commit();

private:
    sqlite_db& db_;
    bool open_ = true;
};

} // namespace torumea
