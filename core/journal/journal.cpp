#include "core/journal/journal.h"

#include "core/journal/journal_file.h"
#include "core/journal/journal_schema.h"
#include "core/journal/sqlite_db.h"
#include "core/ledger/ledger_paths.h"
#include "core/platform/file_system.h"
#include "core/platform/today.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>

namespace torumea {

namespace fs = std::filesystem;

namespace {

// Every column of a row, in the order read_row() takes them; the ledger's text last, so the
// history can leave it out.
constexpr std::string_view row_columns =
    "e.seq, e.written_at, e.kind, e.trade_date, e.settle_date, e.code, e.name, e.order_kind, "
    "e.shares, e.unit_price, e.amount, e.commission, e.consumption_tax, e.transfer_tax, "
    "e.profit, e.position_cost, e.tax_sw, e.cash_before, e.cash_after, e.total_tax_after, "
    "e.undoes, e.split_to, e.split_from, e.account, e.to_account";
constexpr int after_row_columns = 25;
// After the row's columns, a query takes either the ledger's text or whether the row was undone.
constexpr int ledger_column = after_row_columns;
constexpr int undone_flag_column = after_row_columns;
constexpr std::string_view undone_column =
    ", EXISTS (SELECT 1 FROM entries u WHERE u.undoes = e.seq)";

std::string date_text(const std::optional<std::chrono::year_month_day>& date) {
    if (!date) return {};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date->year()),
                  static_cast<unsigned>(date->month()), static_cast<unsigned>(date->day()));
    return text;
}

std::optional<std::chrono::year_month_day> date_of(const std::string& text) {
    int year = 0;
    unsigned month = 0, day = 0;
    if (std::sscanf(text.c_str(), "%d-%u-%u", &year, &month, &day) != 3) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(month),
                                           std::chrono::day(day)};
    if (!date.ok()) return std::nullopt;
    return date;
}

journal_row read_row(const sqlite_statement& s, bool with_ledger) {
    journal_row row;
    row.seq = s.integer(0);
    row.written_at = s.integer(1);
    row.kind = static_cast<journal_kind>(s.integer(2));
    row.trade_date = date_of(s.text(3));
    row.settle_date = date_of(s.text(4));
    row.code = s.text(5);
    row.name = s.text(6);
    row.order_kind = static_cast<std::uint8_t>(s.integer(7));
    row.shares = s.integer(8);
    row.unit_price = s.integer(9);
    row.amount = s.integer(10);
    row.commission = s.integer(11);
    row.consumption_tax = s.integer(12);
    row.transfer_tax = s.integer(13);
    row.profit = s.integer(14);
    row.position_cost = s.integer(15);
    row.tax_sw = static_cast<std::uint8_t>(s.integer(16));
    row.cash_before = s.integer(17);
    row.cash_after = s.integer(18);
    row.total_tax_after = s.integer(19);
    row.undoes = s.optional_integer(20).value_or(0);
    row.split_to = s.integer(21);
    row.split_from = s.integer(22);
    row.account = s.optional_integer(23).value_or(0);
    row.to_account = s.optional_integer(24).value_or(0);
    if (with_ledger) row.ledger_text = s.text(ledger_column);
    return row;
}

constexpr std::string_view security_columns = "code, name, todays_price, topix500, "
                                              "todays_price_date";

security_facts read_security(const sqlite_statement& s) {
    return {s.text(0), s.text(1), s.optional_integer(2), s.integer(3) != 0, date_of(s.text(4))};
}

constexpr std::string_view account_columns = "id, name, broker, kind, dividends_in_account, closed";

account read_account(const sqlite_statement& s) {
    account read;
    read.id = s.integer(0);
    read.name = s.text(1);
    read.broker = s.text(2);
    read.kind = static_cast<account_kind>(s.integer(3)); // the table's CHECK keeps it a kind
    read.dividends_in_account = s.integer(4) != 0;
    read.closed = s.integer(5) != 0;
    return read;
}

// An account changed by id is one the journal has: else the caller named none of its own.
void account_changed(const sqlite_db& db, std::int64_t id) {
    if (sqlite3_changes(db.handle()) == 0)
        throw journal_error(journal_fault::other, "no account " + std::to_string(id));
}

journal_fault fault_of_errno(int error) {
    switch (error) {
    case ENOSPC:
#ifdef EDQUOT // not on Windows
    case EDQUOT:
#endif
        return journal_fault::full;
    case EACCES:
    case EPERM:
    case EROFS:
        return journal_fault::read_only;
    case EIO:
        return journal_fault::io;
    default:
        return journal_fault::other;
    }
}

journal_fault fault_of(const sqlite_error& error) {
    switch (error.code & 0xff) {
    case SQLITE_FULL:
        return journal_fault::full;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return journal_fault::read_only;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return journal_fault::busy;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
        return journal_fault::damaged;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR: {
        const journal_fault fault = fault_of_errno(error.system_errno);
        return fault == journal_fault::other && (error.code & 0xff) == SQLITE_IOERR
                   ? journal_fault::io
                   : fault;
    }
    default:
        return journal_fault::other;
    }
}

[[noreturn]] void rethrow(const sqlite_error& error, const fs::path& file) {
    throw journal_error(fault_of(error), std::string(error.what()) + " (" + file.string() + ")");
}

// Runs body, turning SQLite's failures into the journal's.
template <class Body> auto guarded(const fs::path& file, Body&& body) {
    try {
        return body();
    } catch (const sqlite_error& error) {
        rethrow(error, file);
    }
}

std::int64_t now_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The filter's part of a WHERE clause, from fixed fragments; the values are bound from ?2 on.
std::string filter_clause(const journal_filter& filter) {
    std::string clause;
    if (filter.year) clause += " AND e.trade_date >= ?2 AND e.trade_date < ?3";
    if (!filter.code.empty()) clause += " AND e.code = ?4";
    return clause;
}

void bind_filter(sqlite_statement& s, const journal_filter& filter) {
    if (filter.year) {
        char from[16], to[16];
        std::snprintf(from, sizeof from, "%04d", *filter.year);
        std::snprintf(to, sizeof to, "%04d", *filter.year + 1);
        s.bind(2, std::string_view(from)).bind(3, std::string_view(to));
    }
    if (!filter.code.empty()) s.bind(4, std::string_view(filter.code));
}

} // namespace

struct journal::impl {
    fs::path file;
    sqlite_db db;
    std::optional<file_identity> identity; // the file opened, to know it again
    bool began_empty = false;
    std::string mode;
    std::optional<sqlite_statement> insert, know_security;

    impl(fs::path path, sqlite_db opened) : file(std::move(path)), db(std::move(opened)) {}
};

namespace {

// A database's header, or an empty file without a log beside it.
bool looks_like_database(const fs::path& file, std::uintmax_t size) {
    static constexpr char header[] = "SQLite format 3";
    if (size == 0) {
        const name_status log = status_of_name(beside(file, journal_wal_suffix));
        return log.kind != name_status::kind::regular || log.size == 0;
    }
    std::ifstream in(file, std::ios::binary);
    char start[sizeof header] = {};
    return in.read(start, sizeof start) && std::equal(start, start + sizeof start, header);
}

// SQLite's own files beside the journal: a link or anything else in their place would be
// written through. Only they are wrong, not the journal (set_side_files_aside mends them).
void check_side_files(const fs::path& file) {
    for (const char* suffix : {journal_wal_suffix, journal_shm_suffix}) {
        const fs::path side = beside(file, suffix);
        if (status_of_name(side).kind == name_status::kind::other)
            throw journal_error(journal_fault::other, "not a regular file: " + side.string());
    }
}

sqlite_db open_database(const fs::path& file, const fs::path& permissions_from) {
    check_side_files(file);
    const name_status status = status_of_name(file);
    if (status.kind == name_status::kind::other) {
        throw journal_error(journal_fault::damaged, "not a regular file: " + file.string());
    } else if (status.kind == name_status::kind::regular) {
        // Looked at before SQLite opens it: SQLite would reset the log of a file it cannot
        // read, and that log may be all that is left of the journal.
        if (!looks_like_database(file, status.size))
            throw journal_error(journal_fault::damaged, "not a database: " + file.string());
    } else if (status.kind == name_status::kind::missing) {
        if (const std::error_code error = create_private_file(file, permissions_from))
            throw journal_error(fault_of_errno(error.value()),
                                "cannot create " + file.string() + ": " + error.message());
    }
    return sqlite_db(file, false);
}

// What the file holds before anything is written: an empty database of nobody's, or one of
// ours of a version this program reads. Returns that version.
std::int64_t check_identity(sqlite_db& db, const fs::path& file) {
    const std::int64_t id = db.integer("PRAGMA application_id");
    const std::int64_t version = db.integer("PRAGMA user_version");
    if (id == 0 && version == 0) {
        if (db.integer("SELECT count(*) FROM sqlite_schema") != 0)
            throw journal_error(journal_fault::damaged, "not a journal: " + file.string());
        return 0;
    }
    if (id != journal_application_id)
        throw journal_error(journal_fault::damaged, "not a journal: " + file.string());
    if (version > journal_schema_version)
        throw journal_error(journal_fault::too_new, "written by a newer version: " + file.string());
    // A trigger or view put in would change what every posting does: not ours.
    if (!schema_is_ours(db, version))
        throw journal_error(journal_fault::damaged, "not a journal of ours: " + file.string());
    return version;
}

} // namespace

journal::journal(const fs::path& file, const fs::path& permissions_from) {
    guarded(file, [&] {
        impl_ = std::make_unique<impl>(file, open_database(file, permissions_from));
        sqlite_db& db = impl_->db;
        impl_->identity = identity_of_name(file);
        db.execute("PRAGMA busy_timeout = 1000");
        db.execute("PRAGMA trusted_schema = OFF");
        const std::int64_t version = check_identity(db, file);
        // The write-ahead log's shared memory is unsafe where other machines may map the file.
        const bool shared = on_shared_file_system(file.parent_path());
        {
            sqlite_statement mode(db, shared ? "PRAGMA journal_mode = DELETE"
                                             : "PRAGMA journal_mode = WAL");
            impl_->mode = mode.step() ? mode.text(0) : std::string();
        }
        db.execute("PRAGMA synchronous = FULL");
        db.execute("PRAGMA foreign_keys = ON");
        bring_schema_up_to_date(db, version);
        impl_->began_empty =
            db.integer("SELECT count(*) FROM (SELECT 1 FROM entries LIMIT 1)") == 0;
        impl_->insert.emplace(db, R"sql(
INSERT INTO entries (written_at, kind, trade_date, settle_date, code, name, order_kind, shares,
    unit_price, amount, commission, consumption_tax, transfer_tax, profit, position_cost, tax_sw,
    cash_before, cash_after, total_tax_after, undoes, split_to, split_from, ledger_text, account,
    to_account)
VALUES (?1, ?2, nullif(?3, ''), nullif(?4, ''), ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14,
    ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, nullif(?24, 0), nullif(?25, 0)))sql");
        impl_->know_security.emplace(db, R"sql(
INSERT INTO securities (code, name) VALUES (?1, ?2)
ON CONFLICT (code) DO UPDATE SET name = excluded.name WHERE excluded.name <> '')sql");
    });
}

journal::~journal() = default;
journal::journal(journal&&) noexcept = default;
journal& journal::operator=(journal&&) noexcept = default;

bool journal::in_place() const {
    const std::optional<file_identity> now = identity_of_name(impl_->file);
    return now && impl_->identity && *now == *impl_->identity;
}

void journal::copy_to(const fs::path& target, const fs::path& permissions_from) const {
    if (const std::error_code error = create_private_file(target, permissions_from))
        throw journal_error(fault_of_errno(error.value()),
                            "cannot create " + target.string() + ": " + error.message());
    guarded(impl_->file, [&] {
        sqlite_statement s(impl_->db, "VACUUM INTO ?1");
        const std::u8string name = target.u8string(); // SQLite's names are UTF-8 everywhere
        s.bind(1, std::string_view(reinterpret_cast<const char*>(name.data()), name.size())).run();
    });
}

void journal::checkpoint() {
    guarded(impl_->file, [&] {
        sqlite_statement s(impl_->db, "PRAGMA wal_checkpoint(TRUNCATE)");
        while (s.step()) {
        }
    });
}

void journal::reopen() {
    const fs::path file = impl_->file;
    impl_.reset(); // closed first: its close removes its log and shared memory by name
    journal fresh(file);
    impl_ = std::move(fresh.impl_);
}

const fs::path& journal::file() const {
    return impl_->file;
}

bool journal::began_empty() const {
    return impl_->began_empty;
}

std::string journal::mode() const {
    return impl_->mode;
}

std::vector<journal_row> journal::rows() const {
    return every_row(true);
}

std::vector<journal_row> journal::rows_without_ledgers() const {
    return every_row(false);
}

std::vector<journal_row> journal::every_row(bool with_ledger) const {
    return guarded(impl_->file, [&] {
        const std::string ledger = with_ledger ? ", e.ledger_text" : "";
        sqlite_statement s(impl_->db, "SELECT " + std::string(row_columns) + ledger +
                                          " FROM entries e ORDER BY e.seq");
        std::vector<journal_row> rows;
        while (s.step()) rows.push_back(read_row(s, with_ledger));
        return rows;
    });
}

std::vector<journal_row> journal::last_rows(int count) const {
    return guarded(impl_->file, [&] {
        sqlite_statement s(impl_->db, "SELECT " + std::string(row_columns) +
                                          ", e.ledger_text FROM entries e ORDER BY e.seq DESC "
                                          "LIMIT ?1");
        s.bind(1, static_cast<std::int64_t>(count));
        std::vector<journal_row> rows;
        while (s.step()) rows.push_back(read_row(s, true));
        return rows;
    });
}

std::int64_t journal::row_count() const {
    return guarded(impl_->file, [&] { return impl_->db.integer("SELECT count(*) FROM entries"); });
}

std::int64_t journal::append(journal_row& row) {
    return guarded(impl_->file, [&] {
        if (row.written_at == 0) row.written_at = now_seconds();
        sqlite_transaction transaction(impl_->db);
        sqlite_statement& s = *impl_->insert;
        s.reset();
        const std::string trade = date_text(row.trade_date), settle = date_text(row.settle_date);
        s.bind(1, row.written_at)
            .bind(2, static_cast<std::int64_t>(row.kind))
            .bind(3, std::string_view(trade))
            .bind(4, std::string_view(settle))
            .bind(5, std::string_view(row.code))
            .bind(6, std::string_view(row.name))
            .bind(7, static_cast<std::int64_t>(row.order_kind))
            .bind(8, row.shares)
            .bind(9, row.unit_price)
            .bind(10, row.amount)
            .bind(11, row.commission)
            .bind(12, row.consumption_tax)
            .bind(13, row.transfer_tax)
            .bind(14, row.profit)
            .bind(15, row.position_cost)
            .bind(16, static_cast<std::int64_t>(row.tax_sw))
            .bind(17, row.cash_before)
            .bind(18, row.cash_after)
            .bind(19, row.total_tax_after)
            .bind(20,
                  undoes_a_row(row.kind) ? std::optional<std::int64_t>(row.undoes) : std::nullopt)
            .bind(21, row.split_to)
            .bind(22, row.split_from)
            .bind_blob(23, row.ledger_text)
            .bind(24, row.account)
            .bind(25, row.to_account);
        s.run();
        const std::int64_t seq = impl_->db.last_insert_rowid();
        if (!row.code.empty()) {
            sqlite_statement& known = *impl_->know_security;
            known.reset();
            known.bind(1, std::string_view(row.code)).bind(2, std::string_view(row.name));
            known.run();
        }
        transaction.commit();
        row.seq = seq;
        return seq;
    });
}

std::optional<std::int64_t> journal::fact(const char* name) const {
    return guarded(impl_->file, [&]() -> std::optional<std::int64_t> {
        sqlite_statement s(impl_->db, "SELECT value FROM journal_facts WHERE name = ?1");
        s.bind(1, std::string_view(name));
        if (!s.step()) return std::nullopt;
        return s.integer(0);
    });
}

void journal::set_fact(const char* name, std::int64_t value) {
    guarded(impl_->file, [&] {
        sqlite_statement s(impl_->db, "INSERT INTO journal_facts (name, value) VALUES (?1, ?2) "
                                      "ON CONFLICT (name) DO UPDATE SET value = excluded.value");
        s.bind(1, std::string_view(name)).bind(2, value).run();
    });
}

std::optional<std::int64_t> journal::saved_at_close() const {
    return fact("saved_at_close");
}

void journal::set_saved_at_close(std::int64_t seq) {
    set_fact("saved_at_close", seq);
}

std::optional<std::int64_t> journal::last_account() const {
    return fact("last_account");
}

void journal::set_last_account(std::int64_t id) {
    set_fact("last_account", id);
}

std::vector<account> journal::accounts() const {
    return guarded(impl_->file, [&] {
        sqlite_statement s(impl_->db,
                           "SELECT " + std::string(account_columns) + " FROM accounts ORDER BY id");
        std::vector<account> all;
        while (s.step()) all.push_back(read_account(s));
        return all;
    });
}

std::int64_t journal::add_account(account added) {
    return guarded(impl_->file, [&] {
        sqlite_statement s(impl_->db, "INSERT INTO accounts (name, broker, kind, "
                                      "dividends_in_account, closed) VALUES (?1, ?2, ?3, ?4, ?5)");
        // 配当受入 is a withheld account's choice alone.
        const bool dividends = added.dividends_in_account && withholds(added.kind);
        s.bind(1, std::string_view(added.name))
            .bind(2, std::string_view(added.broker))
            .bind(3, static_cast<std::int64_t>(added.kind))
            .bind(4, static_cast<std::int64_t>(dividends))
            .bind(5, static_cast<std::int64_t>(added.closed))
            .run();
        return impl_->db.last_insert_rowid();
    });
}

void journal::rename_account(std::int64_t id, std::string_view name) {
    guarded(impl_->file, [&] {
        sqlite_statement s(impl_->db, "UPDATE accounts SET name = ?2 WHERE id = ?1");
        s.bind(1, id).bind(2, name).run();
        account_changed(impl_->db, id);
    });
}

void journal::close_account(std::int64_t id) {
    guarded(impl_->file, [&] {
        sqlite_statement s(impl_->db, "UPDATE accounts SET closed = 1 WHERE id = ?1");
        s.bind(1, id).run();
        account_changed(impl_->db, id);
    });
}

std::optional<std::int64_t> journal::ledger_id() const {
    return fact("ledger_id");
}

void journal::set_ledger_id(std::int64_t id) {
    set_fact("ledger_id", id);
}

std::optional<std::int64_t> journal::newest_row_with_ledger(std::string_view text,
                                                            std::int64_t from) const {
    return guarded(impl_->file, [&]() -> std::optional<std::int64_t> {
        sqlite_statement s(impl_->db, "SELECT seq FROM entries WHERE seq >= ?1 AND ledger_text "
                                      "= ?2 ORDER BY seq DESC LIMIT 1");
        s.bind(1, from).bind_blob(2, text);
        if (!s.step()) return std::nullopt;
        return s.integer(0);
    });
}

std::optional<undo_step> journal::next_undo() const {
    return guarded(impl_->file, [&]() -> std::optional<undo_step> {
        // The newest two rows that are not undo rows and not undone: the one undo would take
        // back and the one whose ledger it returns to.
        sqlite_statement s(impl_->db, "SELECT " + std::string(row_columns) +
                                          ", e.ledger_text FROM entries e WHERE e.kind <> " +
                                          std::to_string(static_cast<int>(journal_kind::undo)) +
                                          " AND NOT EXISTS (SELECT 1 FROM entries u WHERE "
                                          "u.undoes = e.seq) ORDER BY e.seq DESC LIMIT 2");
        if (!s.step()) return std::nullopt;
        journal_row target = read_row(s, true);
        if (!undo_reaches(target.kind) || !s.step()) return std::nullopt;
        return undo_step{std::move(target), read_row(s, true)};
    });
}

std::vector<history_entry> journal::page(const journal_filter& filter,
                                         std::optional<std::int64_t> below, int limit) const {
    return guarded(impl_->file, [&] {
        sqlite_statement s(impl_->db, "SELECT " + std::string(row_columns) +
                                          std::string(undone_column) +
                                          " FROM entries e WHERE (?1 IS NULL OR e.seq < ?1)" +
                                          filter_clause(filter) + " ORDER BY e.seq DESC LIMIT ?5");
        s.bind(1, below);
        bind_filter(s, filter);
        s.bind(5, static_cast<std::int64_t>(limit));
        std::vector<history_entry> entries;
        while (s.step())
            entries.push_back({read_row(s, false), s.integer(undone_flag_column) != 0});
        return entries;
    });
}

void journal::each(const journal_filter& filter,
                   const std::function<void(const history_entry&)>& take) const {
    guarded(impl_->file, [&] {
        sqlite_statement s(impl_->db, "SELECT " + std::string(row_columns) +
                                          std::string(undone_column) + " FROM entries e WHERE 1" +
                                          filter_clause(filter) + " ORDER BY e.seq DESC");
        bind_filter(s, filter);
        while (s.step()) take({read_row(s, false), s.integer(undone_flag_column) != 0});
    });
}

std::optional<std::pair<int, int>> journal::year_range() const {
    return guarded(impl_->file, [&]() -> std::optional<std::pair<int, int>> {
        sqlite_statement s(impl_->db, "SELECT min(trade_date), max(trade_date) FROM entries");
        if (!s.step()) return std::nullopt;
        const auto first = date_of(s.text(0)), last = date_of(s.text(1));
        if (!first || !last) return std::nullopt;
        return std::pair{static_cast<int>(first->year()), static_cast<int>(last->year())};
    });
}

std::vector<security_facts> journal::securities() const {
    return guarded(impl_->file, [&] {
        sqlite_statement s(impl_->db, "SELECT " + std::string(security_columns) +
                                          " FROM securities ORDER BY code");
        std::vector<security_facts> all;
        while (s.step()) all.push_back(read_security(s));
        return all;
    });
}

std::optional<security_facts> journal::security(std::string_view code) const {
    return guarded(impl_->file, [&]() -> std::optional<security_facts> {
        sqlite_statement s(impl_->db, "SELECT " + std::string(security_columns) +
                                          " FROM securities WHERE code = ?1");
        s.bind(1, code);
        if (!s.step()) return std::nullopt;
        return read_security(s);
    });
}

void journal::set_todays_price(std::string_view code, std::optional<std::int64_t> price) {
    guarded(impl_->file, [&] {
        // The day it was typed, kept beside it: a price of another day reads as such.
        const std::string typed_on = price ? date_text(today()) : std::string();
        sqlite_statement s(impl_->db, "INSERT INTO securities (code, todays_price, "
                                      "todays_price_date) VALUES (?1, ?2, nullif(?3, '')) "
                                      "ON CONFLICT (code) DO UPDATE SET todays_price = "
                                      "excluded.todays_price, todays_price_date = "
                                      "excluded.todays_price_date");
        s.bind(1, code).bind(2, price).bind(3, std::string_view(typed_on)).run();
    });
}

void journal::set_topix500(std::string_view code, bool topix500) {
    guarded(impl_->file, [&] {
        sqlite_statement s(impl_->db, "INSERT INTO securities (code, topix500) VALUES (?1, ?2) "
                                      "ON CONFLICT (code) DO UPDATE SET topix500 = "
                                      "excluded.topix500");
        s.bind(1, code).bind(2, static_cast<std::int64_t>(topix500)).run();
    });
}

year_boxes journal::boxes_of(int year) const {
    return guarded(impl_->file, [&] {
        sqlite_statement s(impl_->db, "SELECT dividends, dividend_tax, carried_3, carried_2, "
                                      "carried_1 FROM year_boxes WHERE year = ?1");
        s.bind(1, static_cast<std::int64_t>(year));
        year_boxes boxes;
        if (s.step())
            boxes = {s.integer(0), s.integer(1), s.integer(2), s.integer(3), s.integer(4)};
        return boxes;
    });
}

void journal::set_boxes(int year, const year_boxes& boxes) {
    guarded(impl_->file, [&] {
        sqlite_statement s(impl_->db, R"sql(
INSERT INTO year_boxes (year, dividends, dividend_tax, carried_3, carried_2, carried_1)
VALUES (?1, ?2, ?3, ?4, ?5, ?6)
ON CONFLICT (year) DO UPDATE SET dividends = excluded.dividends,
    dividend_tax = excluded.dividend_tax, carried_3 = excluded.carried_3,
    carried_2 = excluded.carried_2, carried_1 = excluded.carried_1)sql");
        s.bind(1, static_cast<std::int64_t>(year))
            .bind(2, boxes.dividends)
            .bind(3, boxes.dividend_tax)
            .bind(4, boxes.carried_3)
            .bind(5, boxes.carried_2)
            .bind(6, boxes.carried_1)
            .run();
    });
}

} // namespace torumea
