/*
 * Wraps SQLite's connection, statement and transaction in objects that release them when they go,
 * and turns failed calls into sqlite_error. A statement keeps a pointer to its sqlite_db, not to
 * the raw handle, so that object must outlive it and must not be moved meanwhile. A transaction
 * begins when constructed and rolls back when destroyed unless commit succeeded.
 */
#include "core/journal/sqlite_db.h"

#include "core/platform/file_error.h"

#include <sqlite3.h>

#include <utility>

namespace torumea {

sqlite_error::sqlite_error(int result, int system, const std::string& what)
    : std::runtime_error(what), code(result), system_errno(errno_of_system_code(system)) {}

// Without `create` a missing file is an error, and a path through a symbolic link is refused
// either way.
sqlite_db::sqlite_db(const std::filesystem::path& file, bool create) {
    // A connection is used by one thread at a time (a check's is handed to its own): without
    // SQLite's lock around every call, which was a fifth of reading a year's rows.
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) |
                      SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX;
    // SQLite takes a name in UTF-8 on every system.
    const std::u8string name = file.u8string();
    const int result =
        sqlite3_open_v2(reinterpret_cast<const char*>(name.c_str()), &db_, flags, nullptr);
    // SQLite usually hands out a connection even when opening fails. It is closed here because the
    // destructor does not run after a constructor throws, and its message is copied first, since
    // closing frees it.
    if (result != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(result);
        const int system = db_ ? sqlite3_system_errno(db_) : 0;
        sqlite3_close(db_);
        db_ = nullptr;
        throw sqlite_error(result, system, message + ": " + file.string());
    }
    sqlite3_extended_result_codes(db_, 1);
}

sqlite_db::~sqlite_db() {
    // Statements are finalised by their owners first; close_v2 waits for any left.
    if (db_) sqlite3_close_v2(db_);
}

sqlite_db::sqlite_db(sqlite_db&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

sqlite_db& sqlite_db::operator=(sqlite_db&& other) noexcept {
    if (this != &other) {
        if (db_) sqlite3_close_v2(db_);
        db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
}

// ROW and DONE are successes too. The details come from the connection's latest error, so call
// this straight after the call it judges.
void sqlite_db::check(int result) const {
    if (result == SQLITE_OK || result == SQLITE_ROW || result == SQLITE_DONE) return;
    throw sqlite_error(sqlite3_extended_errcode(db_), sqlite3_system_errno(db_),
                       sqlite3_errmsg(db_));
}

void sqlite_db::execute(const char* sql) {
    check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr));
}

// Gives the first column of the first row; no row and NULL both give 0.
std::int64_t sqlite_db::integer(const char* sql) {
    sqlite_statement statement(*this, sql);
    return statement.step() ? statement.integer(0) : 0;
}

std::int64_t sqlite_db::last_insert_rowid() const {
    return sqlite3_last_insert_rowid(db_);
}

// Only the first statement in sql is compiled. The length is passed, so sql need not end in a zero
// byte. On failure SQLite leaves the handle null and there is nothing to finalise.
sqlite_statement::sqlite_statement(const sqlite_db& db, std::string_view sql) : db_(&db) {
    db.check(sqlite3_prepare_v2(db.handle(), sql.data(), static_cast<int>(sql.size()), &statement_,
                                nullptr));
}

// Finalising null does nothing, so a moved-from statement can be destroyed.
sqlite_statement::~sqlite_statement() {
    sqlite3_finalize(statement_);
}

sqlite_statement::sqlite_statement(sqlite_statement&& other) noexcept
    : db_(other.db_), statement_(std::exchange(other.statement_, nullptr)) {}

sqlite_statement& sqlite_statement::operator=(sqlite_statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(statement_);
        db_ = other.db_;
        statement_ = std::exchange(other.statement_, nullptr);
    }
    return *this;
}

// Parameters count from 1, while the columns read below count from 0.
sqlite_statement& sqlite_statement::bind(int index, std::int64_t value) {
    db_->check(sqlite3_bind_int64(statement_, index, value));
    return *this;
}

sqlite_statement& sqlite_statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's text may go before the
    // statement runs.
    db_->check(sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                   SQLITE_UTF8));
    return *this;
}

sqlite_statement& sqlite_statement::bind_blob(int index, std::string_view bytes) {
    // A zero-length blob, not NULL, for an empty text.
    db_->check(sqlite3_bind_blob64(statement_, index, bytes.empty() ? "" : bytes.data(),
                                   bytes.size(), SQLITE_TRANSIENT));
    return *this;
}

sqlite_statement& sqlite_statement::bind_null(int index) {
    db_->check(sqlite3_bind_null(statement_, index));
    return *this;
}

sqlite_statement& sqlite_statement::bind(int index, const std::optional<std::int64_t>& value) {
    return value ? bind(index, *value) : bind_null(index);
}

// True while there is a row to read; its columns hold until the next step or reset.
bool sqlite_statement::step() {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    // The statement's own code, before a reset could replace it.
    const int code = sqlite3_extended_errcode(db_->handle());
    const int system = sqlite3_system_errno(db_->handle());
    const std::string message = sqlite3_errmsg(db_->handle());
    // Ends the failed run, so that the statement does not stay active on the connection.
    sqlite3_reset(statement_);
    throw sqlite_error(code, system, message);
}

void sqlite_statement::run() {
    while (step()) {
    }
}

// SQLite's reset keeps the bound values; clearing them makes any parameter not bound again NULL.
// Its result is ignored because it repeats the last step's error.
void sqlite_statement::reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

std::int64_t sqlite_statement::integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

// Keeps NULL apart from a stored 0, which integer() cannot do.
std::optional<std::int64_t> sqlite_statement::optional_integer(int column) const {
    if (sqlite3_column_type(statement_, column) == SQLITE_NULL) return std::nullopt;
    return integer(column);
}

std::string sqlite_statement::text(int column) const {
    // The pointer is fetched before the size, the order SQLite advises, as fetching may convert
    // the value. Copying by size keeps zero bytes inside the text.
    const void* bytes = sqlite3_column_blob(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    if (!bytes || size <= 0) return {};
    return std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

// Points into SQLite's own memory: copy it before the next step, reset or the statement's end.
std::string_view sqlite_statement::text_view(int column) const {
    const void* bytes = sqlite3_column_blob(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    if (!bytes || size <= 0) return {};
    return {static_cast<const char*>(bytes), static_cast<std::size_t>(size)};
}

sqlite_transaction::sqlite_transaction(sqlite_db& db) : db_(db) {
    // IMMEDIATE takes the write lock now, so a busy database fails here and not at a later write.
    db_.execute("BEGIN IMMEDIATE");
}

sqlite_transaction::~sqlite_transaction() {
    if (!open_) return;
    // A failed commit may have rolled back already; the error of this one adds nothing.
    sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void sqlite_transaction::commit() {
    // If COMMIT throws, open_ stays true and the destructor rolls back.
    db_.execute("COMMIT");
    open_ = false;
}

} // namespace torumea
