/*
 * Keeps a trade journal in one SQLite file: postings are inserted as rows of `entries`, and the
 * statements here do not update or delete them. Taking a posting back is itself a row that points
 * at an earlier seq, so reads work out which rows count from the undo and reversal rows. Opening
 * checks the file before writing to it, then sets the connection up, brings the schema to date and
 * prepares the two insert statements. A row's ledger text is stored whole or left to be rebuilt
 * from the row before it. Holdings and yearly statements start from kept states stored beside the
 * entries, which are checked against marks and later rows and made again when they do not fit.
 * SQLite's errors leave the public calls as journal_error.
 */
#include "core/journal/journal.h"

#include "core/journal/journal_file.h"
#include "core/journal/journal_schema.h"
#include "core/journal/kept_holdings.h"
#include "core/journal/kept_years.h"
#include "core/journal/ledger_rebuild.h"
#include "core/journal/sqlite_db.h"
#include "core/ledger/file_rw.h"
#include "core/ledger/ledger_paths.h"
#include "core/platform/file_system.h"
#include "core/platform/today.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <tuple>

namespace torumea {

namespace fs = std::filesystem;

namespace {

// Every column of a row, in the order read_row() takes them; the ledger's text last, so the
// history can leave it out.
constexpr std::string_view row_columns =
    "e.seq, e.written_at, e.kind, e.trade_date, e.settle_date, e.code, e.name, e.order_kind, "
    "e.shares, e.unit_price, e.amount, e.commission, e.consumption_tax, e.transfer_tax, "
    "e.profit, e.position_cost, e.tax_sw, e.cash_before, e.cash_after, e.total_tax_after, "
    "e.undoes, e.split_to, e.split_from, e.account, e.to_account, e.local_tax, e.step, "
    "e.reverses";
// This is the count of names in row_columns, which read_row takes by position as 0 to 27. A column
// added there has to be added to read_row at the same place and counted here, or the ledger text
// and the flags are read one column off.
constexpr int after_row_columns = 28;
// After the row's columns, a query takes either the ledger's text or whether the row was undone
// and whether it was reversed.
constexpr int ledger_column = after_row_columns;
// Shares index 28 with ledger_column, since a query appends either ledger_columns or
// history_flags() to the row's columns, not both. The index means the one or the other by the
// query that was run.
constexpr int undone_flag_column = after_row_columns;
// The ledger's text and whether it is kept rebuilt (core/journal/ledger_rebuild.h).
constexpr std::string_view ledger_columns = ", e.ledger_text, e.ledger_rebuilt";
constexpr int rebuilt_flag_column = ledger_column + 1;
// history_flags() appends undone, reversed and redo in that order, so they stand at 28, 29 and 30.
// Reordering the fragments of that SQL means changing these numbers too.
constexpr int reversed_column = after_row_columns + 1;
constexpr int redo_column = after_row_columns + 2;

// Whether row `e`'s step is undone by an undo that counts: one whose own step no redo undid.
// Nothing undoes a redo (undo takes back postings only, redo undos only), so two levels hold.
std::string undone_test(std::string_view e) {
    // coalesce(step, seq) gives the id of a row's step, because the first row of a step has a NULL
    // step and the others hold the first one's seq. With rows 5 and 6 in one step, an undo row 7
    // with undoes = 5 marks both; a redo row 8 with undoes = 7 makes row 7 stop counting, and both
    // stand again. The alias passed in must not be u or r, which the subqueries use themselves.
    const std::string row(e);
    return "EXISTS (SELECT 1 FROM entries u WHERE u.undoes = coalesce(" + row + ".step, " + row +
           ".seq) AND NOT EXISTS (SELECT 1 FROM entries r WHERE r.undoes = coalesce(u.step, "
           "u.seq)))";
}

// A history row's flags: undone; reversed by a reversal in effect (2 when its step holds a new
// posting, a correction; 1 when the reversal stands alone, a deletion; NULL: neither); and for
// an undo row, whether it undoes an undo (a redo).
std::string history_flags() {
    // The reversal is found as `v` from the row it takes back, and it must itself not be undone:
    // undoing a correction makes the old posting stand again. A correction is told from a deletion
    // by some row `n` whose step is the reversal's seq, as the reversal is the first row of its
    // step.
    return ", " + undone_test("e") +
           ", (SELECT CASE WHEN EXISTS (SELECT 1 FROM entries n WHERE n.step = v.seq) THEN 2 "
           "ELSE 1 END FROM entries v WHERE v.reverses = e.seq AND NOT " +
           undone_test("v") +
           " LIMIT 1), EXISTS (SELECT 1 FROM entries t WHERE t.seq = e.undoes AND t.kind = " +
           std::to_string(static_cast<int>(journal_kind::undo)) + ")";
}

// The statement must still stand on the row that `row` was read from, as the flags are taken from
// its current columns and not from `row`.
history_entry history_of(const journal_row& row, const sqlite_statement& s) {
    history_entry entry{row, s.integer(undone_flag_column) != 0};
    const std::optional<std::int64_t> reversed = s.optional_integer(reversed_column);
    // NULL here means that no reversal in effect names the row, and taken_back then keeps its
    // default. The two other values are 2 for a correction and 1 for a deletion.
    if (reversed)
        entry.taken_back = *reversed == 2 ? history_entry::corrected : history_entry::deleted;
    entry.redo = s.integer(redo_column) != 0;
    return entry;
}

// A missing date becomes empty text, which the insert's nullif stores as NULL. The zero padding
// matters beyond looks: for four-digit years the texts sort as the dates do, and the range queries
// on trade_date compare them as plain text.
std::string date_text(const std::optional<std::chrono::year_month_day>& date) {
    if (!date) return {};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date->year()),
                  static_cast<unsigned>(date->month()), static_cast<unsigned>(date->day()));
    return text;
}

// Any other text sscanf reads as a date, as the journal always has.
std::optional<std::chrono::year_month_day> loose_date_of(std::string_view view) {
    // sscanf needs text that ends in a zero byte, which a view does not promise, hence the copy.
    // It accepts unpadded parts and ignores what follows the day, so both "2024-1-5" and
    // "2024-01-05 x" read as 5 January 2024.
    const std::string text(view);
    int year = 0;
    unsigned month = 0, day = 0;
    if (std::sscanf(text.c_str(), "%d-%u-%u", &year, &month, &day) != 3) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(month),
                                           std::chrono::day(day)};
    // The parts may be numbers and still name no day, such as 2023-02-29; that is no date rather
    // than an error.
    if (!date.ok()) return std::nullopt;
    return date;
}

// "YYYY-MM-DD" as date_text writes it, read by hand: a journal of many rows has two dates a
// row, and sscanf was a third of reading them.
std::optional<std::chrono::year_month_day> date_of(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // Text of another length, or with its dashes elsewhere, goes to the slower reader instead of
    // being refused, so the quick path changes the speed and not which texts are dates.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return loose_date_of(text);
    int parts[3] = {0, 0, 0};
    const std::size_t starts[3] = {0, 5, 8}, sizes[3] = {4, 2, 2};
    // For "2024-03-07" the three parts start at 0, 5 and 8 with 4, 2 and 2 digits and add up to
    // 2024, 3 and 7. The size check above keeps each index inside the text.
    for (std::size_t part = 0; part < 3; ++part)
        for (std::size_t i = 0; i < sizes[part]; ++i) {
            const char c = text[starts[part] + i];
            if (c < '0' || c > '9') return loose_date_of(text);
            parts[part] = parts[part] * 10 + (c - '0');
        }
    const std::chrono::year_month_day date{std::chrono::year(parts[0]),
                                           std::chrono::month(static_cast<unsigned>(parts[1])),
                                           std::chrono::day(static_cast<unsigned>(parts[2]))};
    // Text of the right shape can still name no day, as 2024-02-30 does. The loose reader would
    // refuse the same parts, so it is not asked.
    if (!date.ok()) return std::nullopt;
    return date;
}

// Reads by position, in the order of row_columns. The columns that may be NULL (undoes, the two
// accounts, step, reverses) become 0, which the rest of the code takes as none. With `with_ledger`
// the stored text is taken as it is; for a row kept rebuilt that text is empty, and the caller has
// to fill it through take_ledger or ledger_of.
journal_row read_row(const sqlite_statement& s, bool with_ledger) {
    journal_row row;
    row.seq = s.integer(0);
    row.written_at = s.integer(1);
    row.kind = static_cast<journal_kind>(s.integer(2));
    row.trade_date = date_of(s.text_view(3));
    row.settle_date = date_of(s.text_view(4));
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
    row.local_tax = s.integer(25);
    row.step = s.optional_integer(26).value_or(0);
    row.reverses = s.optional_integer(27).value_or(0);
    if (with_ledger) row.ledger_text = s.text(ledger_column);
    return row;
}

// Whether the row just read (with ledger_columns) keeps its text rebuilt.
bool kept_rebuilt(const sqlite_statement& s) {
    return s.integer(rebuilt_flag_column) != 0;
}

// The text after a row read in seq order, from the text after the row before; empty when a
// rebuilt text cannot be made (nothing before it reads).
void take_ledger(journal_row& row, bool rebuilt, std::string& before) {
    // `before` is replaced after whole rows as well as rebuilt ones, so the rows have to be passed
    // one after another in seq order without a gap. After a text that cannot be rebuilt, `before`
    // is empty, and the next whole text gives the chain a sound start again.
    if (rebuilt) row.ledger_text = rebuilt_ledger_text(before, row).value_or(std::string());
    before = row.ledger_text;
}

// Carries the text together with its distance from a whole one, because insert_row needs both: the
// text to test the next rebuild, the distance to decide when a whole text is due.
struct ledger_at {
    std::string text;
    int run = 0; // rebuilt rows since the last whole text
};

// The ledger's text after row seq: rebuilt forward from the newest whole text at or before
// it, or from the first row when there is none.
ledger_at ledger_of(sqlite_db& db, std::int64_t seq) {
    std::int64_t from = 0;
    bool whole_found = false;
    {
        // Starting at the newest whole text keeps the replay short: insert_row writes a whole one
        // after at most ledger_rebuilt_run_limit rebuilt rows, so about that many rows are read
        // however long the journal is.
        sqlite_statement whole(db, "SELECT seq FROM entries WHERE seq <= ?1 AND ledger_rebuilt = 0 "
                                   "ORDER BY seq DESC LIMIT 1");
        whole.bind(1, seq);
        if (whole.step()) {
            from = whole.integer(0);
            whole_found = true;
        }
    }
    sqlite_statement s(db, "SELECT " + std::string(row_columns) + std::string(ledger_columns) +
                               " FROM entries e WHERE e.seq >= ?1 AND e.seq <= ?2 ORDER BY e.seq");
    s.bind(1, from).bind(2, seq);
    ledger_at at;
    // The first row read is then the whole one itself, which sets the run to 0. With a whole text
    // at row 10 and rebuilt rows 11 and 12 the run goes from -1 to 0, 1 and 2. With no whole text
    // it starts at the limit instead, so that insert_row stores the next row whole.
    at.run = whole_found ? -1 : ledger_rebuilt_run_limit;
    while (s.step()) {
        journal_row row = read_row(s, true);
        const bool rebuilt = kept_rebuilt(s);
        take_ledger(row, rebuilt, at.text);
        at.run = rebuilt ? at.run + 1 : 0;
    }
    if (at.run < 0) at.run = 0;
    return at;
}

// A row read with ledger_columns, its text rebuilt when it is kept so.
journal_row read_row_with_ledger(sqlite_db& db, const sqlite_statement& s) {
    // ledger_of runs statements of its own, so `s` stays on its row and the caller can go on
    // stepping it. It replays a run of rows for one text; loops over many rows in seq order use
    // take_ledger, which needs one rebuild a row.
    journal_row row = read_row(s, true);
    if (kept_rebuilt(s)) row.ledger_text = ledger_of(db, row.seq).text;
    return row;
}

constexpr std::string_view security_columns = "code, name, todays_price, topix500, "
                                              "todays_price_date";

// The price stays an optional, so a security with no price typed differs from one priced at 0.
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
    // sqlite3_changes tells of the latest finished write on the connection, so this has to be
    // called straight after the UPDATE it judges. SQLite counts a matched row even when its value
    // stays the same, so renaming an account to the name it has is no error.
    if (sqlite3_changes(db.handle()) == 0)
        throw journal_error(journal_fault::other, "no account " + std::to_string(id));
}

// Sorts system errors by what the user can do about them: make room, get write access, or look at
// the disk. The numbers come both from file creation here and from SQLite's failures through
// fault_of.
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

// The low byte of an extended SQLite code is its primary code, so one case covers a whole family:
// 266, a read failure, is 10 + 256 and gives SQLITE_IOERR (10) after the mask.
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
        // SQLite says no more than that opening or input and output failed, so the system's own
        // error is asked for the reason, and a full or read-only disk is told as such. When it
        // names none, an I/O code still becomes io, while a failed open stays other.
        const journal_fault fault = fault_of_errno(error.system_errno);
        return fault == journal_fault::other && (error.code & 0xff) == SQLITE_IOERR
                   ? journal_fault::io
                   : fault;
    }
    default:
        return journal_fault::other;
    }
}

// Puts the file's path behind SQLite's message, as the message alone does not say which journal
// failed.
[[noreturn]] void rethrow(const sqlite_error& error, const fs::path& file) {
    throw journal_error(fault_of(error), std::string(error.what()) + " (" + file.string() + ")");
}

// Runs body, turning SQLite's failures into the journal's.
template <class Body> auto guarded(const fs::path& file, Body&& body) {
    // Catches sqlite_error alone: a journal_error thrown inside the body, with its fault already
    // chosen, passes through unchanged. The return type is the body's own, so a body that returns
    // both a value and nullopt has to spell its type out.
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
    // The placeholders have fixed numbers, so a clause that leaves one part out does not shift the
    // others. Callers keep ?1 and ?5 for themselves, as page does for its starting point and its
    // limit.
    std::string clause;
    if (filter.year) clause += " AND e.trade_date >= ?2 AND e.trade_date < ?3";
    if (!filter.code.empty()) clause += " AND e.code = ?4";
    return clause;
}

void bind_filter(sqlite_statement& s, const journal_filter& filter) {
    // The bounds are bare years compared as text. For 2024 they are "2024" and "2025":
    // "2024-01-01" sorts after "2024" as the longer text with the same start, and "2024-12-31"
    // sorts before "2025". Rows without a trade date are NULL, meet neither test and drop out of a
    // year's page.
    if (filter.year) {
        char from[16], to[16];
        std::snprintf(from, sizeof from, "%04d", *filter.year);
        std::snprintf(to, sizeof to, "%04d", *filter.year + 1);
        s.bind(2, std::string_view(from)).bind(3, std::string_view(to));
    }
    if (!filter.code.empty()) s.bind(4, std::string_view(filter.code));
}

} // namespace

// Members are destroyed in reverse order, so the prepared statements below go before the
// connection `db` they belong to. Keep `db` above them.
struct journal::impl {
    fs::path file;
    sqlite_db db;
    std::optional<file_identity> identity; // the file opened, to know it again
    bool began_empty = false;
    std::string mode;
    // Optional because they can be prepared only after the schema is up to date, late in the
    // journal's constructor, while `db` has to exist from the start.
    std::optional<sqlite_statement> insert, know_security;
    // The newest row's ledger text as append last wrote it, while no other connection has
    // written since (data_version): what the next row's text is rebuilt from.
    struct newest_ledger {
        // The text at `at` belongs to row `seq` and is good while both numbers still match the
        // file. insert_row compares them before each use and drops the entry when either differs.
        std::int64_t seq = 0, data_version = 0;
        ledger_at at;
    };
    std::optional<newest_ledger> newest;

    impl(fs::path path, sqlite_db opened) : file(std::move(path)), db(std::move(opened)) {}
};

namespace {

// A database's header, or an empty file without a log beside it.
bool looks_like_database(const fs::path& file, std::uintmax_t size) {
    // The array is 16 bytes long with its closing zero, which is also the sixteenth byte of a
    // SQLite header, so the comparison takes that zero in. A file shorter than 16 bytes fails the
    // read and is no database.
    static constexpr char header[] = "SQLite format 3";
    if (size == 0) {
        // An empty file beside a log with content is not taken for a fresh journal: the postings
        // may still lie in that log, and opening the file as new would lose them. An empty log, or
        // none, lets the empty file pass.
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
    // Missing side files are fine, since SQLite makes them when it needs them. The fault is
    // `other` and not `damaged`, so that a caller does not set aside a journal whose own file has
    // nothing wrong.
    for (const char* suffix : {journal_wal_suffix, journal_shm_suffix}) {
        const fs::path side = beside(file, suffix);
        if (status_of_name(side).kind == name_status::kind::other)
            throw journal_error(journal_fault::other, "not a regular file: " + side.string());
    }
}

// The order is the point: the side files and the kind of the main file are looked at before SQLite
// is let near them, as its open may write to or reset what it finds. A missing journal is created
// here first, with its permissions set from `permissions_from`, so SQLite meets a file that
// already has them. SQLite's open comes last.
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
    // Both numbers are 0 in a database nobody has marked. Such a file is accepted only with an
    // empty schema, as one with tables belongs to some other program, and 0 then tells
    // bring_schema_up_to_date to start from nothing.
    const std::int64_t id = db.integer("PRAGMA application_id");
    const std::int64_t version = db.integer("PRAGMA user_version");
    if (id == 0 && version == 0) {
        if (db.integer("SELECT count(*) FROM sqlite_schema") != 0)
            throw journal_error(journal_fault::damaged, "not a journal: " + file.string());
        return 0;
    }
    // The id is compared before the version, because a version number in another program's
    // database says nothing about this schema.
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

// The steps depend on their order. The file is checked before the journal mode or the schema is
// changed, so a file that is not a journal is refused before such a change. The schema is brought
// up to date before the two statements are prepared, as they name its tables. A throw at any step
// leaves no journal behind, and the connection closes with impl_.
journal::journal(const fs::path& file, const fs::path& permissions_from) {
    guarded(file, [&] {
        impl_ = std::make_unique<impl>(file, open_database(file, permissions_from));
        sqlite_db& db = impl_->db;
        // Taken after the open, because a journal that was missing has its file, and so its
        // identity, only from then on. in_place compares with it later.
        impl_->identity = identity_of_name(file);
        // Set before the first read, so a lock held for a moment by another connection is waited
        // for, up to 1000 milliseconds, instead of failing at once as busy.
        db.execute("PRAGMA busy_timeout = 1000");
        // Keeps SQL functions and virtual tables not marked harmless from running out of the
        // schema itself, so opening a file does not call them by way of its triggers or views.
        db.execute("PRAGMA trusted_schema = OFF");
        const std::int64_t version = check_identity(db, file);
        // The write-ahead log's shared memory is unsafe where other machines may map the file.
        const bool shared = on_shared_file_system(file.parent_path());
        {
            sqlite_statement mode(db, shared ? "PRAGMA journal_mode = DELETE"
                                             : "PRAGMA journal_mode = WAL");
            impl_->mode = mode.step() ? mode.text(0) : std::string();
        }
        // With FULL the log or the file is synced at each commit, so a posting reported as written
        // survives a power cut. A weaker setting in write-ahead mode could lose the last commits.
        db.execute("PRAGMA synchronous = FULL");
        // This setting belongs to the connection and not to the file, so each open has to make it.
        // SQLite ignores it inside a transaction, which is why it stands here on its own.
        db.execute("PRAGMA foreign_keys = ON");
        bring_schema_up_to_date(db, version);
        // The inner LIMIT 1 stops at the first row, so the count is 0 or 1 and a long journal is
        // not counted through. It is asked before this object appends anything.
        impl_->began_empty =
            db.integer("SELECT count(*) FROM (SELECT 1 FROM entries LIMIT 1)") == 0;
        // Twenty-nine columns matched by number with the binds in insert_row. nullif turns empty
        // dates and account 0 into NULL, the reverse of what read_row does. A column added here
        // also needs its bind there, its place in row_columns and its line in read_row.
        impl_->insert.emplace(db, R"sql(
INSERT INTO entries (written_at, kind, trade_date, settle_date, code, name, order_kind, shares,
    unit_price, amount, commission, consumption_tax, transfer_tax, profit, position_cost, tax_sw,
    cash_before, cash_after, total_tax_after, undoes, split_to, split_from, ledger_text, account,
    to_account, local_tax, step, reverses, ledger_rebuilt)
VALUES (?1, ?2, nullif(?3, ''), nullif(?4, ''), ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14,
    ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, nullif(?24, 0), nullif(?25, 0), ?26, ?27,
    ?28, ?29))sql");
        // A row that carries a code without a name must not wipe out the name known so far, so the
        // update applies only when the new name has text. The price and the other facts of the
        // security are left alone.
        impl_->know_security.emplace(db, R"sql(
INSERT INTO securities (code, name) VALUES (?1, ?2)
ON CONFLICT (code) DO UPDATE SET name = excluded.name WHERE excluded.name <> '')sql");
    });
}

journal::~journal() = default;
journal::journal(journal&&) noexcept = default;
journal& journal::operator=(journal&&) noexcept = default;

// False when the name now leads to no file or to another one, as after a restore or a sync that
// swapped the file while this connection kept the old one open.
bool journal::in_place() const {
    const std::optional<file_identity> now = identity_of_name(impl_->file);
    return now && impl_->identity && *now == *impl_->identity;
}

// The target is created first so that it has its permissions before any data goes in; VACUUM INTO
// accepts an existing file only if it is empty. The statement copies one consistent state of the
// database, with the content of its log included, which copying the main file alone would miss.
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

// Moves the log's content into the main file and cuts the log to length zero. A checkpoint held
// back by another reader is reported in the result row, not as an error, and that row is passed
// over here, so returning does not prove that the log is empty.
void journal::checkpoint() {
    guarded(impl_->file, [&] {
        sqlite_statement s(impl_->db, "PRAGMA wal_checkpoint(TRUNCATE)");
        while (s.step()) {
        }
    });
}

// The path is copied out first because reset() destroys the impl that holds it. A journal opened
// before the old connection closes could lose the log it had just begun to use.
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

// Reading from the first row in seq order lets `before` carry one text to the next, so a rebuilt
// row costs a single rebuild. Calling ledger_of for each row would replay its run again and again.
std::vector<journal_row> journal::every_row(bool with_ledger) const {
    return guarded(impl_->file, [&] {
        const std::string ledger = with_ledger ? std::string(ledger_columns) : "";
        sqlite_statement s(impl_->db, "SELECT " + std::string(row_columns) + ledger +
                                          " FROM entries e ORDER BY e.seq");
        std::vector<journal_row> rows;
        std::string before;
        while (s.step()) {
            rows.push_back(read_row(s, with_ledger));
            if (with_ledger) take_ledger(rows.back(), kept_rebuilt(s), before);
        }
        return rows;
    });
}

// Gives the newest row first. That order is the wrong way round for take_ledger, so the rebuilt
// rows are noted while reading and each is worked out by ledger_of afterwards, at the price of a
// replay for each; meant for small counts.
std::vector<journal_row> journal::last_rows(int count) const {
    return guarded(impl_->file, [&] {
        sqlite_statement s(impl_->db, "SELECT " + std::string(row_columns) +
                                          std::string(ledger_columns) +
                                          " FROM entries e ORDER BY e.seq DESC LIMIT ?1");
        s.bind(1, static_cast<std::int64_t>(count));
        std::vector<journal_row> rows;
        std::vector<bool> rebuilt;
        while (s.step()) {
            rows.push_back(read_row(s, true));
            rebuilt.push_back(kept_rebuilt(s));
        }
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rebuilt[i]) rows[i].ledger_text = ledger_of(impl_->db, rows[i].seq).text;
        return rows;
    });
}

std::int64_t journal::row_count() const {
    return guarded(impl_->file, [&] { return impl_->db.integer("SELECT count(*) FROM entries"); });
}

// A lone row is its own step, hence step 0, stored as NULL. The transaction makes the entry and
// its security's name go in together. `row` comes back with its seq, and with the time it was
// written if it had none.
std::int64_t journal::append(journal_row& row) {
    return guarded(impl_->file, [&] {
        sqlite_transaction transaction(impl_->db);
        row.step = 0;
        try {
            insert_row(row);
            transaction.commit();
        } catch (...) {
            // insert_row may already have put the new row in the cache, and the rollback takes
            // that row out of the file. Dropping the entry makes the next insert read the newest
            // text afresh.
            impl_->newest.reset();
            throw;
        }
        return row.seq;
    });
}

// The first row's seq becomes the step's id, so it has to be inserted before the others can be
// given theirs. Three rows written from seq 40 on get steps 0, 40 and 40, and an undo naming 40
// takes back all three. Either the whole step is committed or none of it; an empty step writes
// nothing and returns 0.
std::int64_t journal::append_step(std::vector<journal_row>& step) {
    if (step.empty()) return 0;
    return guarded(impl_->file, [&] {
        sqlite_transaction transaction(impl_->db);
        try {
            step.front().step = 0;
            insert_row(step.front());
            for (std::size_t i = 1; i < step.size(); ++i) {
                step[i].step = step.front().seq;
                insert_row(step[i]);
            }
            transaction.commit();
        } catch (...) {
            impl_->newest.reset();
            throw;
        }
        return step.front().seq;
    });
}

// Runs inside the caller's transaction: the newest seq, the text rebuilt from it and the insert
// have to see the same journal, or the row could be kept as a rebuild of the wrong one. It sets
// row.seq, which append_step needs for the rows that follow.
void journal::insert_row(journal_row& row) {
    if (row.written_at == 0) row.written_at = now_seconds();
    sqlite_db& db = impl_->db;
    // The text is kept rebuilt when the rebuild from the newest row's gives it exactly; within a
    // step that newest row is the step's row before, which the cache holds from its insert.
    const std::int64_t newest = db.integer("SELECT coalesce(max(seq), 0) FROM entries");
    // SQLite changes this number when another connection commits to the file and leaves it alone
    // for this connection's own writes. An equal number with an equal newest seq therefore shows
    // that the cached text still belongs to the newest row.
    const std::int64_t data_version = db.integer("PRAGMA data_version");
    if (impl_->newest &&
        (impl_->newest->seq != newest || impl_->newest->data_version != data_version))
        impl_->newest.reset();
    // The first insert after opening, or after another writer, pays for one replay; those after it
    // use the cache. In an empty journal there is nothing to rebuild from, the entry stays empty
    // and the first row is stored whole.
    if (!impl_->newest && newest > 0)
        impl_->newest = impl::newest_ledger{newest, data_version, ledger_of(db, newest)};
    // The tests go from cheap to dear, and ledger_rebuilds, the one that works on the text, comes
    // last. The run has to be below the limit before it is raised, so at most
    // ledger_rebuilt_run_limit rebuilt rows stand between two whole texts. The test against the
    // largest integer keeps `newest + 1` below from overflowing.
    const bool rebuilt = impl_->newest && newest < std::numeric_limits<std::int64_t>::max() &&
                         impl_->newest->at.run < ledger_rebuilt_run_limit &&
                         ledger_rebuilds(impl_->newest->at.text, row);
    const int run = rebuilt ? impl_->newest->at.run + 1 : 0;
    sqlite_statement& s = *impl_->insert;
    // SQLite refuses new values on a statement still in progress, so the shared one is reset
    // before it is bound again, also after an insert that failed.
    s.reset();
    const std::string trade = date_text(row.trade_date), settle = date_text(row.settle_date);
    // undoes, step and reverses are bound as NULL when they do not apply, not as 0: the queries
    // find undo and reversal rows by IS NOT NULL, and coalesce(step, seq) would give 0 for a row
    // whose step was stored as 0. The ledger text is a blob, and left empty when it can be
    // rebuilt.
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
        .bind(20, undoes_a_row(row.kind) ? std::optional<std::int64_t>(row.undoes) : std::nullopt)
        .bind(21, row.split_to)
        .bind(22, row.split_from)
        .bind_blob(23, rebuilt ? std::string_view() : std::string_view(row.ledger_text))
        .bind(24, row.account)
        .bind(25, row.to_account)
        .bind(26, row.local_tax)
        .bind(27, row.step != 0 ? std::optional<std::int64_t>(row.step) : std::nullopt)
        .bind(28,
              reverses_a_row(row.kind) ? std::optional<std::int64_t>(row.reverses) : std::nullopt)
        .bind(29, static_cast<std::int64_t>(rebuilt));
    s.run();
    // Taken before the securities insert below, which may change the last rowid of the connection.
    row.seq = db.last_insert_rowid();
    // Rebuilt from the row before it: SQLite gives the next seq but at the end of its range.
    if (rebuilt && row.seq != newest + 1)
        throw journal_error(journal_fault::other, "the journal's sequence is used up");
    // Rows without a code concern no security, and an entry with an empty code would otherwise
    // turn up in securities().
    if (!row.code.empty()) {
        sqlite_statement& known = *impl_->know_security;
        known.reset();
        known.bind(1, std::string_view(row.code)).bind(2, std::string_view(row.name));
        known.run();
    }
    // Own writes leave data_version as it was; a rollback leaves max(seq) below this row's.
    impl_->newest = impl::newest_ledger{row.seq, data_version, ledger_at{row.ledger_text, run}};
}

// An empty result means that the fact was not set, which the callers keep apart from a stored 0.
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

// The account is marked and not deleted, because rows in `entries` still name its id. The
// statements here have no way to open it again.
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

// Searches from the newest row down to `from`, inclusive, and returns the first match. Whole texts
// are compared inside SQL; a rebuilt row stores no text, so its cash and tax pick the candidates
// and ledger_of then gives the text to compare. The dear replay is thus done for few rows.
std::optional<std::int64_t> journal::newest_row_with_ledger(std::string_view text,
                                                            std::int64_t from) const {
    return guarded(impl_->file, [&]() -> std::optional<std::int64_t> {
        // A rebuilt text reads back to its row's newest cash and tax (ledger_rebuilds): it is
        // looked for among the rows with those, and a text that does not read is none.
        global_ram found = default_ram();
        const bool readable = ledger_from_text(found, std::string(text));
        sqlite_statement s(impl_->db, "SELECT seq, ledger_rebuilt FROM entries WHERE seq >= ?1 AND "
                                      "(ledger_text = ?2 OR (ledger_rebuilt <> 0 AND cash_after = "
                                      "?3 AND total_tax_after = ?4)) "
                                      "ORDER BY seq DESC");
        // Bound as a blob because the texts are stored as blobs, and SQLite does not treat a blob
        // and a text with the same bytes as equal.
        s.bind(1, from).bind_blob(2, text);
        // When the text does not read, NULL is bound, and as a comparison with NULL is not true in
        // SQL, no rebuilt row can match. The search is then among the whole texts alone.
        s.bind(3, readable ? std::optional<std::int64_t>(found.cash_hist[0]) : std::nullopt);
        s.bind(4, std::int64_t{found.total_tax});
        while (s.step()) {
            const std::int64_t seq = s.integer(0);
            if (s.integer(1) == 0 || ledger_of(impl_->db, seq).text == text) return seq;
        }
        return std::nullopt;
    });
}

// Finds two rows: the last one of the step to take back, and the newest counting row before that
// step, whose ledger the undo returns to. With rows 1, 2 and a step of 3 and 4, the target is 4
// and back_to is 2. Once row 5 undoes step 3, the next call gives 2 and 1.
std::optional<undo_step> journal::next_undo() const {
    return guarded(impl_->file, [&]() -> std::optional<undo_step> {
        // The newest row that is no undo row and whose step is not undone: the last row of the
        // step undo would take back.
        const std::string undo_kind = std::to_string(static_cast<int>(journal_kind::undo));
        sqlite_statement s(impl_->db, "SELECT " + std::string(row_columns) +
                                          std::string(ledger_columns) +
                                          " FROM entries e WHERE e.kind <> " + undo_kind +
                                          " AND (?1 IS NULL OR e.seq < ?1) AND NOT " +
                                          undone_test("e") + " ORDER BY e.seq DESC LIMIT 1");
        // ?1 has not been bound at this point, and SQLite reads an unbound value as NULL, so the
        // first run looks at the whole journal. The same statement is run again below with the
        // step's id as its upper bound.
        if (!s.step()) return std::nullopt;
        journal_row target = read_row_with_ledger(impl_->db, s);
        // A kind that undo does not reach ends the search. It is not skipped in favour of an older
        // posting, which would take steps back out of their order.
        if (!undo_reaches(target.kind)) return std::nullopt;
        const std::int64_t step = step_id(target);
        // The row whose ledger the undo returns to: the newest such row before the step.
        s.reset();
        s.bind(1, step);
        // With no counting row before the step there is no ledger to go back to, so the first
        // posting of a journal cannot be undone.
        if (!s.step()) return std::nullopt;
        journal_row back_to = read_row_with_ledger(impl_->db, s);
        undo_step found{std::move(target), std::move(back_to), {}, 1, {}};
        sqlite_statement rows(impl_->db, "SELECT " + std::string(row_columns) +
                                             " FROM entries e WHERE e.seq = ?1 OR e.step = ?1 "
                                             "ORDER BY e.seq LIMIT 1");
        rows.bind(1, step);
        // The step's first row tells what the step was: in a correction it is the reversal, while
        // `target` is the last row of the new posting. The row that the reversal took back is
        // fetched through it below.
        if (rows.step()) found.first = read_row(rows, false);
        sqlite_statement count(impl_->db,
                               "SELECT count(*) FROM entries WHERE seq = ?1 OR step = ?1");
        count.bind(1, step);
        if (count.step()) found.rows = count.integer(0);
        if (reverses_a_row(found.first.kind)) found.reversed = row_at(found.first.reverses);
        return found;
    });
}

// Returns a default row when the seq is not there, so a caller that cares has to look at the
// result. It has no guarded() of its own; next_undo and next_redo call it inside theirs.
journal_row journal::row_at(std::int64_t seq) const {
    sqlite_statement s(impl_->db,
                       "SELECT " + std::string(row_columns) + " FROM entries e WHERE e.seq = ?1");
    s.bind(1, seq);
    return s.step() ? read_row(s, false) : journal_row{};
}

// Only undo rows after the last posting are looked at, so a new posting ends what could be redone.
// With postings 6 and 7, undo row 8 for 7 and undo row 9 for 6, the newest is 9 and posting 6
// comes back first. The redo, row 10, undoes 9; then 8 is the newest left, and 7 comes back.
std::optional<redo_step> journal::next_redo() const {
    return guarded(impl_->file, [&]() -> std::optional<redo_step> {
        // After the last row that is no undo row, the newest undo that counts and takes back a
        // posting's step (not an undo's, which a redo does).
        const std::string undo_kind = std::to_string(static_cast<int>(journal_kind::undo));
        sqlite_statement s(
            impl_->db,
            "SELECT " + std::string(row_columns) + std::string(ledger_columns) +
                " FROM entries e WHERE e.kind = " + undo_kind +
                " AND e.seq > coalesce((SELECT p.seq FROM entries p WHERE p.kind <> " + undo_kind +
                " ORDER BY p.seq DESC LIMIT 1), 0) AND NOT " + undone_test("e") +
                " AND NOT EXISTS (SELECT 1 FROM entries t WHERE t.seq = e.undoes AND t.kind = " +
                undo_kind + ") ORDER BY e.seq DESC LIMIT 1");
        if (!s.step()) return std::nullopt;
        journal_row undo = read_row_with_ledger(impl_->db, s);
        // The step's last row, whose ledger the redo returns to.
        sqlite_statement last(impl_->db, "SELECT " + std::string(row_columns) +
                                             std::string(ledger_columns) +
                                             " FROM entries e WHERE e.seq = ?1 OR "
                                             "e.step = ?1 ORDER BY e.seq DESC LIMIT 1");
        // An undo row's `undoes` holds the step's id, which is the seq of its first row. The query
        // takes the step's last row, because the ledger after the whole step is what the redo has
        // to restore.
        last.bind(1, undo.undoes);
        if (!last.step()) return std::nullopt;
        journal_row target = read_row_with_ledger(impl_->db, last);
        sqlite_statement first(impl_->db, "SELECT " + std::string(row_columns) +
                                              " FROM entries e WHERE e.seq = ?1");
        first.bind(1, undo.undoes);
        // Read without its ledger text, as the first row serves to tell the kind of step and, for
        // a reversal, the row it takes back. The target stands in if it is not found.
        journal_row first_row = first.step() ? read_row(first, false) : target;
        sqlite_statement count(impl_->db,
                               "SELECT count(*) FROM entries WHERE seq = ?1 OR step = ?1");
        count.bind(1, undo.undoes);
        const std::int64_t rows = count.step() ? count.integer(0) : 1;
        journal_row reversed =
            reverses_a_row(first_row.kind) ? row_at(first_row.reverses) : journal_row{};
        return redo_step{std::move(undo), std::move(target), std::move(first_row), rows,
                         std::move(reversed)};
    });
}

// `below` is exclusive: passing the last seq of one page gives the page after it, and an empty
// value starts from the newest row. Paging by seq and not by an offset keeps the pages from
// shifting when rows are appended between two calls.
std::vector<history_entry> journal::page(const journal_filter& filter,
                                         std::optional<std::int64_t> below, int limit) const {
    return guarded(impl_->file, [&] {
        // The limit is ?5 because filter_clause owns ?2 to ?4, some of which may be missing from
        // the text.
        sqlite_statement s(impl_->db, "SELECT " + std::string(row_columns) + history_flags() +
                                          " FROM entries e WHERE (?1 IS NULL OR e.seq < ?1)" +
                                          filter_clause(filter) + " ORDER BY e.seq DESC LIMIT ?5");
        s.bind(1, below);
        bind_filter(s, filter);
        s.bind(5, static_cast<std::int64_t>(limit));
        std::vector<history_entry> entries;
        while (s.step()) entries.push_back(history_of(read_row(s, false), s));
        return entries;
    });
}

// Rows go to `take` one at a time, newest first, so a long history need not be held in memory. The
// statement is still open while `take` runs. The `WHERE 1` gives the filter's fragments, which
// begin with AND, something to follow.
void journal::each(const journal_filter& filter,
                   const std::function<void(const history_entry&)>& take) const {
    guarded(impl_->file, [&] {
        sqlite_statement s(impl_->db, "SELECT " + std::string(row_columns) + history_flags() +
                                          " FROM entries e WHERE 1" + filter_clause(filter) +
                                          " ORDER BY e.seq DESC");
        bind_filter(s, filter);
        while (s.step()) take(history_of(read_row(s, false), s));
    });
}

std::optional<std::pair<int, int>> journal::year_range() const {
    return guarded(impl_->file, [&]() -> std::optional<std::pair<int, int>> {
        // Apart, each is one step of the date index; together they scan all of it.
        sqlite_statement s(impl_->db, "SELECT (SELECT min(trade_date) FROM entries), "
                                      "(SELECT max(trade_date) FROM entries)");
        if (!s.step()) return std::nullopt;
        // min and max pass over NULLs, so a journal whose rows have no trade date gives no range.
        // The same goes for an end of the range that does not read as a date.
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

// An empty price clears the day along with it, so no day is left beside a missing price. The
// insert makes the security known if it was not, then without a name; a later posting fills the
// name in.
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
                                      "carried_1, dividend_local_tax FROM year_boxes "
                                      "WHERE year = ?1");
        s.bind(1, static_cast<std::int64_t>(year));
        year_boxes boxes;
        // The values go into year_boxes in the order of its members, and the SELECT names its
        // columns in that order: local tax last, apart from the other dividend figures. A year
        // without a row gives the default boxes.
        if (s.step())
            boxes = {s.integer(0), s.integer(1), s.integer(2),
                     s.integer(3), s.integer(4), s.integer(5)};
        return boxes;
    });
}

void journal::set_boxes(int year, const year_boxes& boxes) {
    guarded(impl_->file, [&] {
        sqlite_statement s(impl_->db, R"sql(
INSERT INTO year_boxes (year, dividends, dividend_tax, carried_3, carried_2, carried_1,
    dividend_local_tax)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)
ON CONFLICT (year) DO UPDATE SET dividends = excluded.dividends,
    dividend_tax = excluded.dividend_tax, carried_3 = excluded.carried_3,
    carried_2 = excluded.carried_2, carried_1 = excluded.carried_1,
    dividend_local_tax = excluded.dividend_local_tax)sql");
        s.bind(1, static_cast<std::int64_t>(year))
            .bind(2, boxes.dividends)
            .bind(3, boxes.dividend_tax)
            .bind(4, boxes.carried_3)
            .bind(5, boxes.carried_2)
            .bind(6, boxes.carried_1)
            .bind(7, boxes.dividend_local_tax)
            .run();
    });
}

// A year that was not marked reads as not filed with no accounts declared, the same as one marked
// so. The accounts come in order of id.
year_marks journal::marks_of(int year) const {
    return guarded(impl_->file, [&] {
        year_marks marks;
        sqlite_statement filed(impl_->db, "SELECT filed FROM year_marks WHERE year = ?1");
        filed.bind(1, static_cast<std::int64_t>(year));
        marks.filed = filed.step() && filed.integer(0) != 0;
        sqlite_statement declared(
            impl_->db, "SELECT account FROM declared_accounts WHERE year = ?1 ORDER BY account");
        declared.bind(1, static_cast<std::int64_t>(year));
        while (declared.step()) marks.declared.push_back(declared.integer(0));
        return marks;
    });
}

// The list of declared accounts is replaced and not added to: the year's old ones are deleted and
// the given ones inserted. The transaction keeps another reader from seeing the year filed with
// its accounts half written.
void journal::set_marks(int year, const year_marks& marks) {
    guarded(impl_->file, [&] {
        sqlite_transaction transaction(impl_->db);
        sqlite_statement filed(impl_->db, R"sql(
INSERT INTO year_marks (year, filed) VALUES (?1, ?2)
ON CONFLICT (year) DO UPDATE SET filed = excluded.filed)sql");
        filed.bind(1, static_cast<std::int64_t>(year))
            .bind(2, static_cast<std::int64_t>(marks.filed))
            .run();
        sqlite_statement cleared(impl_->db, "DELETE FROM declared_accounts WHERE year = ?1");
        cleared.bind(1, static_cast<std::int64_t>(year)).run();
        for (const std::int64_t account : marks.declared) {
            sqlite_statement declared(impl_->db, "INSERT OR IGNORE INTO declared_accounts "
                                                 "(year, account) VALUES (?1, ?2)");
            declared.bind(1, static_cast<std::int64_t>(year)).bind(2, account).run();
        }
        transaction.commit();
    });
}

} // namespace torumea

// The kept holdings (core/journal/kept_holdings.h).

namespace torumea {

namespace {

// These facts stand in journal_facts beside the rows of the kept_holdings table, and read_kept
// needs all five. Deleting the form alone is enough to have the state made again, which
// forget_kept_holdings relies on.
constexpr const char* kept_cut_fact = "kept_holdings_cut";
constexpr const char* kept_seq_fact = "kept_holdings_seq";
constexpr const char* kept_form_fact = "kept_holdings_form";
constexpr const char* kept_pooled_fact = "kept_holdings_pooled";
constexpr const char* kept_mark_fact = "kept_holdings_mark";
// The form of the statement's kept years (core/journal/kept_years.h), forgotten with them.
constexpr const char* years_form_fact = "kept_years_form";

// Turns a day number, counted from 1970-01-01, into the text stored in trade_date, so it can be
// compared there: 0 gives "1970-01-01" and 19723 gives "2024-01-01".
std::string date_text_of_day(std::int64_t day) {
    return date_text(std::chrono::year_month_day{std::chrono::sys_days{std::chrono::days{day}}});
}

// Any doubt gives an empty result, and holdings() then works from the rows: a missing fact,
// another form, accounts pooled otherwise than when it was kept, pools that do not read, or a mark
// that differs. No error is raised for these, as the entries still hold everything the state was
// made from.
std::optional<kept_holdings> read_kept(sqlite_db& db, std::int64_t pooled) {
    sqlite_statement facts(db, "SELECT name, value FROM journal_facts WHERE name IN (?1, ?2, ?3, "
                               "?4, ?5)");
    facts.bind(1, std::string_view(kept_cut_fact))
        .bind(2, std::string_view(kept_seq_fact))
        .bind(3, std::string_view(kept_form_fact))
        .bind(4, std::string_view(kept_pooled_fact))
        .bind(5, std::string_view(kept_mark_fact));
    std::optional<std::int64_t> cut, seq, form, pooled_then, mark;
    while (facts.step()) {
        const std::string name = facts.text(0);
        // Picks the variable that a fact belongs in. The last branch needs no test, as the query
        // returns no names but these five and the other four are already matched.
        std::optional<std::int64_t>& value = name == kept_cut_fact      ? cut
                                             : name == kept_seq_fact    ? seq
                                             : name == kept_form_fact   ? form
                                             : name == kept_pooled_fact ? pooled_then
                                                                        : mark;
        value = facts.integer(1);
    }
    // `form` and `pooled_then` are optionals compared with plain values, and an empty optional
    // differs from every value, so missing facts are refused here as well.
    if (!cut || !seq || !mark || form != kept_holdings_form || pooled_then != pooled)
        return std::nullopt;
    kept_holdings kept{*cut, *seq, {}};
    sqlite_statement s(db, "SELECT code, name, name_seq, pools FROM kept_holdings ORDER BY code");
    while (s.step()) {
        security_state state;
        state.code = s.text(0);
        state.name = s.text(1);
        state.name_seq = s.integer(2);
        std::optional<std::vector<pool_state>> pools = pools_of_text(s.text_view(3));
        if (!pools) return std::nullopt;
        state.pools = std::move(*pools);
        kept.securities.push_back(std::move(state));
    }
    // A state changed since it was written (by hand, or a page gone bad) is made again.
    if (kept_holdings_mark(kept) != *mark) return std::nullopt;
    return kept;
}

// The rows and the facts that vouch for them change in one transaction. A reader sees the old
// state with its mark or the new one with its own, and a write cut off half way leaves the old
// state in place.
void write_kept(sqlite_db& db, const kept_holdings& kept, std::int64_t pooled) {
    sqlite_transaction transaction(db);
    db.execute("DELETE FROM kept_holdings");
    sqlite_statement insert(db, "INSERT INTO kept_holdings (code, name, name_seq, pools) VALUES "
                                "(?1, ?2, ?3, ?4)");
    for (const security_state& state : kept.securities) {
        const std::string pools = pools_text(state.pools);
        insert.reset();
        insert.bind(1, std::string_view(state.code))
            .bind(2, std::string_view(state.name))
            .bind(3, state.name_seq)
            .bind(4, std::string_view(pools))
            .run();
    }
    sqlite_statement fact(db, "INSERT INTO journal_facts (name, value) VALUES (?1, ?2) "
                              "ON CONFLICT (name) DO UPDATE SET value = excluded.value");
    for (const auto& [name, value] :
         {std::pair{kept_cut_fact, kept.cut}, std::pair{kept_seq_fact, kept.seq},
          std::pair{kept_form_fact, kept_holdings_form}, std::pair{kept_pooled_fact, pooled},
          std::pair{kept_mark_fact, kept_holdings_mark(kept)}}) {
        fact.reset();
        fact.bind(1, std::string_view(name)).bind(2, value).run();
    }
    transaction.commit();
}

} // namespace

// Gives the rows in effect whose trade date lies in [from, to), as day numbers, or those without a
// trade date when `from` is empty. `to` may be given only together with `from`, as the query has
// no ?2 otherwise. Undo and reversal rows are left out, as are rows undone and rows taken back by
// a reversal that still counts.
std::vector<journal_row> journal::rows_dated(std::optional<std::int64_t> from,
                                             std::optional<std::int64_t> to) const {
    return guarded(impl_->file, [&] {
        const std::string range =
            !from ? "e.trade_date IS NULL"
                  : std::string("e.trade_date >= ?1") + (to ? " AND e.trade_date < ?2" : "");
        sqlite_statement s(impl_->db,
                           "SELECT " + std::string(row_columns) + " FROM entries e WHERE " + range +
                               " AND e.kind NOT IN (" +
                               std::to_string(static_cast<int>(journal_kind::undo)) + ", " +
                               std::to_string(static_cast<int>(journal_kind::reversal)) +
                               ") AND NOT " + undone_test("e") +
                               " AND NOT EXISTS (SELECT 1 FROM entries v WHERE v.reverses = "
                               "e.seq AND NOT " +
                               undone_test("v") + ")");
        const std::string from_text = from ? date_text_of_day(*from) : std::string();
        const std::string to_text = to ? date_text_of_day(*to) : std::string();
        if (from) s.bind(1, std::string_view(from_text));
        if (to) s.bind(2, std::string_view(to_text));
        std::vector<journal_row> rows;
        while (s.step()) rows.push_back(read_row(s, false));
        // Put in order here: asked to, SQLite would rather walk every row in seq order than
        // the few the date index finds.
        std::sort(rows.begin(), rows.end(),
                  [](const journal_row& a, const journal_row& b) { return a.seq < b.seq; });
        return rows;
    });
}

// Taking away the two form facts is enough: each reader refuses a state without its form. The
// tables themselves stay as they are until the next state is written over them.
void journal::forget_kept_holdings() {
    guarded(impl_->file, [&] {
        // The kept years of the statement go with them (core/journal/kept_years.h).
        sqlite_statement s(impl_->db, "DELETE FROM journal_facts WHERE name IN (?1, ?2)");
        s.bind(1, std::string_view(kept_form_fact))
            .bind(2, std::string_view(years_form_fact))
            .run();
    });
}

// The kept state holds each security's pools from the rows without a trade date and those dated
// before a cut; the rows from the cut on are read each time and added at the end. The call reads
// the state, checks it against the rows written since, makes it again or moves its cut on if
// needed, and writes it back when it changed.
std::vector<holding> journal::holdings() {
    sqlite_db& db = impl_->db;
    const std::vector<account> known_accounts = accounts();
    const std::int64_t pooled = pooled_accounts_mark(known_accounts);
    const auto [kept_read, newest_day, last_seq] = guarded(impl_->file, [&] {
        std::optional<kept_holdings> kept = read_kept(db, pooled);
        std::optional<std::int64_t> newest;
        {
            sqlite_statement s(db, "SELECT max(trade_date) FROM entries");
            if (s.step())
                if (const auto date = date_of(s.text_view(0))) newest = day_number_of(*date);
        }
        const std::int64_t last = db.integer("SELECT coalesce(max(seq), 0) FROM entries");
        // Every row written since the state was kept must leave it as it is.
        if (kept && kept->seq < last) {
            sqlite_statement s(db, "SELECT " + std::string(row_columns) +
                                       " FROM entries e WHERE e.seq > ?1 ORDER BY e.seq");
            s.bind(1, kept->seq);
            sqlite_statement target(db, "SELECT " + std::string(row_columns) +
                                            " FROM entries e WHERE e.seq = ?1");
            // An undo row does not say what it changes, so the first row of the step it takes back
            // is fetched and judged with it. The first row that the state does not survive drops
            // the state and ends the loop.
            while (kept && s.step()) {
                const journal_row row = read_row(s, false);
                std::optional<journal_row> undone;
                if (undoes_a_row(row.kind)) {
                    target.reset();
                    target.bind(1, row.undoes);
                    if (target.step()) undone = read_row(target, false);
                }
                if (!still_holds(*kept, row, undone)) kept.reset();
            }
        }
        return std::tuple{std::move(kept), newest, last};
    });
    std::optional<kept_holdings> kept = kept_read;
    // The cut trails the newest trade date, and never today: a date typed in the future would
    // put every later row behind it.
    const std::int64_t today_day = day_number_of(today());
    // With today at 2025-06-10 and a row dated 2052-06-10 by a slip, this gives 2025-06-10, and
    // the cut stays near the real trades. A journal without dates uses today.
    const std::int64_t newest = std::min(newest_day.value_or(today_day), today_day);
    bool changed = false;
    // The smallest integer as the cut means that no dated row is in the state yet. The block below
    // recognises it and starts from the first year of the journal.
    if (!kept) {
        // Made again from every row: the rows without a trade date first, then a year at a
        // time, so that never more than a year's rows are held at once.
        kept =
            kept_holdings{std::numeric_limits<std::int64_t>::min(), 0,
                          states_after({}, rows_dated(std::nullopt, std::nullopt), known_accounts)};
        changed = true;
    }
    if (changed || is_stale(*kept, newest)) {
        const std::int64_t cut = cut_for(newest);
        std::int64_t from = kept->cut;
        if (from == std::numeric_limits<std::int64_t>::min()) {
            const std::optional<std::pair<int, int>> years = year_range();
            // The first of January of the first year lies at or before every dated row, so nothing
            // is missed. Without a year range there is nothing to carry on over, and starting at
            // the cut makes the loop below run no times.
            from = years ? day_number_of(std::chrono::year{years->first} / 1 / 1) : cut;
        }
        // Each slice ends at the next first of January or at the cut, whichever is earlier. From
        // 2022-01-01 to a cut of 2024-03-01 the slices are the year 2022, the year 2023, and
        // January and February 2024. The slices meet without overlap, as rows_dated leaves its
        // upper end out; a row taken twice would double a holding.
        while (from < cut) {
            const std::chrono::year_month_day start{std::chrono::sys_days{std::chrono::days{from}}};
            const std::int64_t next = std::min(
                cut, day_number_of(std::chrono::year{static_cast<int>(start.year()) + 1} / 1 / 1));
            kept->securities =
                states_after(kept->securities, rows_dated(from, next), known_accounts);
            from = next;
        }
        // The cut does not move back: the pools already hold the rows before the old one, and an
        // earlier cut would have those rows read and added a second time.
        kept->cut = std::max(kept->cut, cut);
        changed = true;
    }
    // The rows up to last_seq were either checked above or read into a new state, so the next
    // opening can begin its check after them instead of going through them again.
    if (kept->seq != last_seq) {
        kept->seq = last_seq;
        changed = true;
    }
    if (changed) {
        // The kept state only saves time, so a journal that is busy, full or read-only still gives
        // its holdings.
        try {
            guarded(impl_->file, [&] { write_kept(db, *kept, pooled); });
        } catch (const journal_error&) {
            // Worked out all the same; kept at a later opening.
        }
    }
    // The rows from the cut on, with no upper end, are added to a copy of the kept pools. They are
    // not written back, so recent rows, the ones most likely to be corrected, do not spoil the
    // state.
    return holdings_of(
        states_after(kept->securities, rows_dated(kept->cut, std::nullopt), known_accounts));
}

} // namespace torumea

// The kept years of the statement (core/journal/kept_years.h).

namespace torumea {

namespace {

// These names and years_form_fact share the start "kept_years_", by which read_kept_years finds
// them in one query. A new fact of this state has to begin the same way.
constexpr const char* years_seq_fact = "kept_years_seq";
constexpr const char* years_pooled_fact = "kept_years_pooled";
constexpr const char* years_first_fact = "kept_years_first";
constexpr const char* years_last_fact = "kept_years_last";
constexpr const char* years_mark_fact = "kept_years_mark";

// What holdings and the statement read of a row: not the ledger's text, the cash, the profit or
// when it was written.
constexpr std::string_view figure_columns =
    "e.seq, e.kind, e.trade_date, e.settle_date, e.code, e.name, e.shares, e.unit_price, "
    "e.amount, e.commission, e.consumption_tax, e.transfer_tax, e.position_cost, e.tax_sw, "
    "e.undoes, e.split_to, e.split_from, e.account, e.to_account, e.local_tax, e.step, "
    "e.reverses";

// Whether a date's text is as date_text writes it: another text that reads as a date sorts
// elsewhere in the date index than its date, and one that does not read is no date at all.
bool written_as_dates_are(std::string_view text, bool read) {
    // "2024-1-5" reads as 5 January but sorts after "2024-01-31", since '1' comes after '0', so a
    // range query would put it in the wrong slice. Such a text gives false, and the kept years are
    // not used. An empty text passes as a row without a date.
    if (text.empty()) return true;
    if (!read || text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == '-' || (c >= '0' && c <= '9'); });
}

// A row read with figure_columns; `as_written` turns false when its trade date is not written
// as the journal writes dates.
journal_row read_figure_row(const sqlite_statement& s, bool& as_written) {
    // Takes its columns by position in figure_columns, an order of its own and not that of
    // row_columns. Fields not read keep their defaults, so a row from here must not be used for
    // its cash, profit or ledger. `as_written` is turned false and not back to true, so one flag
    // can gather the answer over several queries.
    journal_row row;
    row.seq = s.integer(0);
    row.kind = static_cast<journal_kind>(s.integer(1));
    const std::string_view traded = s.text_view(2);
    row.trade_date = date_of(traded);
    if (!written_as_dates_are(traded, row.trade_date.has_value())) as_written = false;
    row.settle_date = date_of(s.text_view(3));
    row.code = s.text(4);
    row.name = s.text(5);
    row.shares = s.integer(6);
    row.unit_price = s.integer(7);
    row.amount = s.integer(8);
    row.commission = s.integer(9);
    row.consumption_tax = s.integer(10);
    row.transfer_tax = s.integer(11);
    row.position_cost = s.integer(12);
    row.tax_sw = static_cast<std::uint8_t>(s.integer(13));
    row.undoes = s.optional_integer(14).value_or(0);
    row.split_to = s.integer(15);
    row.split_from = s.integer(16);
    row.account = s.optional_integer(17).value_or(0);
    row.to_account = s.optional_integer(18).value_or(0);
    row.local_tax = s.integer(19);
    row.step = s.optional_integer(20).value_or(0);
    row.reverses = s.optional_integer(21).value_or(0);
    return row;
}

// Which rows count, from the undo and reversal rows alone, found through their indexes.
effect_filter effect_of(sqlite_db& db) {
    // Builds the filter from undo and reversal rows alone, in three steps that must keep their
    // order: the rows sorted by seq, each noted, then settle() before counts() is asked. The two
    // halves of the UNION ALL fill the column they lack with NULL, so both can be read by the same
    // positions.
    std::vector<journal_row> controls;
    sqlite_statement s(db, "SELECT seq, kind, step, undoes, NULL FROM entries WHERE undoes IS NOT "
                           "NULL UNION ALL SELECT seq, kind, step, NULL, reverses FROM entries "
                           "WHERE reverses IS NOT NULL");
    while (s.step()) {
        journal_row row;
        row.seq = s.integer(0);
        row.kind = static_cast<journal_kind>(s.integer(1));
        row.step = s.optional_integer(2).value_or(0);
        row.undoes = s.optional_integer(3).value_or(0);
        row.reverses = s.optional_integer(4).value_or(0);
        controls.push_back(row);
    }
    std::sort(controls.begin(), controls.end(),
              [](const journal_row& a, const journal_row& b) { return a.seq < b.seq; });
    effect_filter effect;
    for (const journal_row& row : controls) effect.note(row);
    effect.settle();
    return effect;
}

// The rows in effect with a trade date in [from, to), either bound left open when empty, or
// those without a trade date when `undated`; by trade date, then in the order written, as the
// date index gives them (holdings and the statement take a date's rows in that order too).
std::vector<journal_row> figure_rows(sqlite_db& db, const effect_filter& effect,
                                     std::optional<day_number> from, std::optional<day_number> to,
                                     bool undated, bool& as_written,
                                     bool sales_and_dividends = false) {
    // Reads rows through the date index and drops those not in effect in memory, with a filter the
    // caller has built once, instead of testing each row by subqueries as rows_dated does.
    std::string range = "e.trade_date IS NULL";
    if (!undated) {
        range = "e.trade_date IS NOT NULL";
        if (from) range += " AND e.trade_date >= ?1";
        if (to) range += " AND e.trade_date < ?2";
    }
    // Used when the sales' costs are already known: the buys, splits and moves that would be
    // needed to work them out can then stay unread.
    if (sales_and_dividends)
        range += " AND e.kind IN (" + std::to_string(static_cast<int>(journal_kind::sell)) + ", " +
                 std::to_string(static_cast<int>(journal_kind::dividend)) + ")";
    const std::string from_text = from ? date_text_of_day(*from) : std::string();
    const std::string to_text = to ? date_text_of_day(*to) : std::string();
    // Binds only what the text of the range contains, as SQLite refuses a value for a number the
    // query does not have. It serves both the count and the read, which have the same range.
    const auto bound = [&](sqlite_statement& s) {
        if (!undated && from) s.bind(1, std::string_view(from_text));
        if (!undated && to) s.bind(2, std::string_view(to_text));
    };
    std::vector<journal_row> rows;
    {
        // Counted in the index first: a year's rows grown one by one were moved again and again.
        sqlite_statement count(db, "SELECT count(*) FROM entries e WHERE " + range);
        bound(count);
        // The count includes rows the filter will drop, so it is an upper bound and the vector
        // does not have to grow while it is filled.
        if (count.step()) rows.reserve(static_cast<std::size_t>(count.integer(0)));
    }
    sqlite_statement s(db, "SELECT " + std::string(figure_columns) + " FROM entries e WHERE " +
                               range + " ORDER BY e.trade_date, e.seq");
    bound(s);
    while (s.step()) {
        // The row is built in its final place and taken off again when it does not count, which
        // saves moving the ones that stay.
        journal_row& row = rows.emplace_back(read_figure_row(s, as_written));
        if (!effect.counts(row)) rows.pop_back();
    }
    return rows;
}

// write_kept_years stores -1 for a year that is not known, and this turns it back into none. Any
// other number outside 0 to 9999 is treated the same.
std::optional<int> as_year(std::optional<std::int64_t> value) {
    if (!value || *value < 0 || *value > 9999) return std::nullopt;
    return static_cast<int>(*value);
}

day_number jan_1(int year) {
    return day_number_of(std::chrono::year{year} / 1 / 1);
}

// The kept years without their states, which are read for the year asked for alone.
std::optional<kept_years> read_kept_years(sqlite_db& db, std::int64_t pooled) {
    // The underscores in the pattern are escaped because LIKE takes a bare one for any character.
    // `names` and the binding of `facts` below list the six in the same order, and have to be
    // changed together.
    std::optional<std::int64_t> facts[6];
    const char* const names[6] = {years_seq_fact,   years_form_fact, years_pooled_fact,
                                  years_first_fact, years_last_fact, years_mark_fact};
    {
        sqlite_statement s(db, "SELECT name, value FROM journal_facts WHERE name LIKE "
                               "'kept\\_years\\_%' ESCAPE '\\'");
        while (s.step()) {
            const std::string name = s.text(0);
            for (int i = 0; i < 6; ++i)
                if (name == names[i]) facts[i] = s.integer(1);
        }
    }
    const auto& [seq, form, pooled_then, first, last, mark] = facts;
    if (!seq || !mark || form != kept_years_form || pooled_then != pooled) return std::nullopt;
    kept_years kept;
    kept.seq = *seq;
    kept.first_year = as_year(first);
    kept.last_year = as_year(last);
    sqlite_statement s(db, "SELECT year, facts FROM kept_years ORDER BY year");
    while (s.step()) {
        kept_year y;
        y.year = static_cast<int>(s.integer(0));
        if (!read_year_facts(s.text_view(1), y)) return std::nullopt;
        // The years have to follow one another without a gap, since make_kept_years places a year
        // by its distance from the first. A missing year makes the whole state unusable.
        if (!kept.years.empty() && kept.years.back().year + 1 != y.year) return std::nullopt;
        kept.years.push_back(std::move(y));
    }
    // A state changed since it was written (by hand, or a page gone bad) is made again.
    if (kept_years_mark(kept, pooled) != *mark) return std::nullopt;
    return kept;
}

// Reads the holdings at the start of one year. They have a mark of their own, compared with the
// one in the year's facts, because they are not read when the state itself is checked. Names are
// not kept here and stay empty, as this state serves to work out costs.
std::optional<std::vector<security_state>> read_year_states(sqlite_db& db, const kept_year& y) {
    std::vector<security_state> states;
    sqlite_statement s(db, "SELECT code, pools FROM kept_year_holdings WHERE year = ?1 ORDER BY "
                           "code");
    s.bind(1, std::int64_t{y.year});
    while (s.step()) {
        std::optional<std::vector<pool_state>> pools = pools_of_text(s.text_view(1));
        if (!pools) return std::nullopt;
        security_state state;
        state.code = s.text(0);
        state.pools = std::move(*pools);
        states.push_back(std::move(state));
    }
    if (states_mark_of(states) != y.states_mark) return std::nullopt;
    return states;
}

// A year's costs worked out again from its holdings over every row to `seq`, kept in place of
// those it had, so that the next opening reads its sales alone.
void write_year_costs(sqlite_db& db, kept_years& kept, kept_year& y, std::int64_t pooled) {
    // `y` has to be an element of kept.years: the mark written at the end is taken over `kept`,
    // and must cover the facts just changed in `y`. For the same reason costs_mark is set before
    // the facts are turned into text.
    y.costs_mark = costs_mark_of(y.costs);
    sqlite_transaction transaction(db);
    sqlite_statement cleared(db, "DELETE FROM kept_sale_costs WHERE year = ?1");
    cleared.bind(1, std::int64_t{y.year}).run();
    sqlite_statement cost(db, "INSERT INTO kept_sale_costs (year, seq, cost) VALUES (?1, ?2, ?3)");
    for (const auto& [seq, taken] : y.costs) {
        cost.reset();
        cost.bind(1, std::int64_t{y.year}).bind(2, seq).bind(3, taken).run();
    }
    const std::string facts = year_facts_text(y);
    sqlite_statement year(db, "UPDATE kept_years SET facts = ?2 WHERE year = ?1");
    year.bind(1, std::int64_t{y.year}).bind(2, std::string_view(facts)).run();
    sqlite_statement mark(db, "UPDATE journal_facts SET value = ?2 WHERE name = ?1");
    mark.bind(1, std::string_view(years_mark_fact)).bind(2, kept_years_mark(kept, pooled)).run();
    transaction.commit();
}

// The costs are read in order of seq, the order they were sorted in before their mark was taken;
// in another order the same costs need not give the same mark. An empty result makes
// statement_of_year build the years again.
std::optional<sale_costs> read_year_costs(sqlite_db& db, const kept_year& y) {
    std::vector<std::pair<std::int64_t, std::int64_t>> costs;
    sqlite_statement s(db, "SELECT seq, cost FROM kept_sale_costs WHERE year = ?1 ORDER BY seq");
    s.bind(1, std::int64_t{y.year});
    while (s.step()) costs.emplace_back(s.integer(0), s.integer(1));
    if (costs_mark_of(costs) != y.costs_mark) return std::nullopt;
    return sale_costs(costs.begin(), costs.end());
}

// Replaces the whole state in one transaction: the three tables are emptied and filled again, and
// the facts with the mark come last. Years that are not known are stored as -1, which as_year
// reads as none.
void write_kept_years(sqlite_db& db, const kept_years& kept, std::int64_t pooled) {
    sqlite_transaction transaction(db);
    db.execute("DELETE FROM kept_years");
    db.execute("DELETE FROM kept_year_holdings");
    db.execute("DELETE FROM kept_sale_costs");
    sqlite_statement cost(db, "INSERT INTO kept_sale_costs (year, seq, cost) VALUES (?1, ?2, ?3)");
    sqlite_statement year(db, "INSERT INTO kept_years (year, facts) VALUES (?1, ?2)");
    sqlite_statement held(db, "INSERT INTO kept_year_holdings (year, code, pools) VALUES (?1, ?2, "
                              "?3)");
    for (const kept_year& y : kept.years) {
        const std::string facts = year_facts_text(y);
        year.reset();
        year.bind(1, std::int64_t{y.year}).bind(2, std::string_view(facts)).run();
        for (const auto& [seq, taken] : y.costs) {
            cost.reset();
            cost.bind(1, std::int64_t{y.year}).bind(2, seq).bind(3, taken).run();
        }
        for (const security_state& state : y.states) {
            const std::string pools = pools_text(state.pools);
            held.reset();
            held.bind(1, std::int64_t{y.year})
                .bind(2, std::string_view(state.code))
                .bind(3, std::string_view(pools))
                .run();
        }
    }
    sqlite_statement fact(db, "INSERT INTO journal_facts (name, value) VALUES (?1, ?2) "
                              "ON CONFLICT (name) DO UPDATE SET value = excluded.value");
    for (const auto& [name, value] :
         {std::pair{years_seq_fact, kept.seq}, std::pair{years_form_fact, kept_years_form},
          std::pair{years_pooled_fact, pooled},
          std::pair{years_first_fact, std::int64_t{kept.first_year.value_or(-1)}},
          std::pair{years_last_fact, std::int64_t{kept.last_year.value_or(-1)}},
          std::pair{years_mark_fact, kept_years_mark(kept, pooled)}}) {
        fact.reset();
        fact.bind(1, std::string_view(name)).bind(2, value).run();
    }
    transaction.commit();
}

// A year's sales and dividends by their trade dates.
struct counted_in {
    // These are trade dates of what the year counts, and may lie outside the year itself.
    // make_kept_years widens the year's span to take them in.
    std::optional<day_number> first, last, last_sale;
    bool undated = false;
};

// The most years a kept state spans; a journal dated wider is worked out from every row.
constexpr int most_kept_years = 400;

// Made from every row: first the dates of every row in effect, for each year's cut, then the
// holdings carried on over the rows a year at a time, kept at each cut, and the sales and
// dividends summed. Empty when a row's trade date is not written as the journal writes dates.
std::optional<kept_years> make_kept_years(sqlite_db& db, const std::vector<account>& known,
                                          int today_year) {
    const effect_filter effect = effect_of(db);
    kept_years kept;
    kept.seq = db.integer("SELECT coalesce(max(seq), 0) FROM entries");
    std::map<int, counted_in> counted;
    bool as_written = true;
    {
        // One pass over a few columns, before any holdings are worked out, because a year's cut
        // depends on the earliest trade it counts, which can be found anywhere in the journal.
        sqlite_statement s(db, "SELECT seq, kind, step, trade_date, settle_date FROM entries");
        journal_row row;
        while (s.step()) {
            row.seq = s.integer(0);
            row.kind = static_cast<journal_kind>(s.integer(1));
            row.step = s.optional_integer(2).value_or(0);
            if (!effect.counts(row)) continue;
            const std::string_view traded = s.text_view(3);
            row.trade_date = date_of(traded);
            if (!written_as_dates_are(traded, row.trade_date.has_value())) return std::nullopt;
            row.settle_date = date_of(s.text_view(4));
            if (const std::optional<int> dated = dated_year_of(row))
                kept.first_year = std::min(kept.first_year.value_or(*dated), *dated);
            if (row.kind != journal_kind::sell && row.kind != journal_kind::dividend) continue;
            const std::optional<int> year = counted_year_of(row);
            if (!year) continue;
            // Only a sale moves last_year; a dividend counts in its year without doing so.
            if (row.kind == journal_kind::sell)
                kept.last_year = std::max(kept.last_year.value_or(*year), *year);
            counted_in& in = counted[*year];
            // A sale or dividend without a trade date lies in no slice from cut to end, so its
            // year is marked, and statement_of_year then goes back to every row for it.
            if (!row.trade_date) {
                in.undated = true;
                continue;
            }
            const day_number day = day_number_of(*row.trade_date);
            in.first = std::min(in.first.value_or(day), day);
            in.last = std::max(in.last.value_or(day), day);
            if (row.kind == journal_kind::sell)
                in.last_sale = std::max(in.last_sale.value_or(day), day);
        }
    }
    // The span is stretched to today and to each year that counts something, so that kept.years
    // has a place for each of them. In a journal without dates it is the present year alone.
    int from_year = kept.first_year.value_or(today_year);
    int to_year = std::max(today_year, from_year);
    if (!counted.empty()) {
        from_year = std::min(from_year, counted.begin()->first);
        to_year = std::max(to_year, counted.rbegin()->first);
    }
    // One mistyped year would otherwise make hundreds of empty years: a row dated 0202 beside one
    // of 2024 spans 1822 years. An empty result sends the caller to the full replay.
    if (to_year - from_year > most_kept_years) return std::nullopt;
    for (int y = from_year; y <= to_year; ++y) {
        kept_year year;
        year.year = y;
        // For 2024 with a first trade on 2023-12-29 and a last on 2024-11-05, the cut is
        // 2023-12-29 and the end 2024-11-06, as the end is exclusive. A year that counts nothing
        // has cut and end both at its first of January, and no rows are read for it.
        year.cut = year.end = jan_1(y);
        if (const auto found = counted.find(y); found != counted.end()) {
            const counted_in& in = found->second;
            if (in.first) year.cut = std::min(year.cut, *in.first);
            if (in.last) year.end = std::max(year.cut, *in.last + 1);
            year.end = std::max(year.end, year.cut);
            year.last_sale = in.last_sale;
            year.undated = in.undated;
        }
        kept.years.push_back(std::move(year));
    }

    std::vector<security_state> states;
    // Moves `states` on over one batch of rows and collects what its sales cost. The sums go to
    // the year each sale or dividend counts in, not the year of the batch, so a trade at the end
    // of December can add to the next year. Batches have to come in order of trade date, since
    // each starts from the holdings the last one left.
    const auto carry_on = [&](const std::vector<journal_row>& rows) {
        sale_costs costs;
        states = states_after(states, rows, known, costs);
        for (const journal_row& row : rows)
            if (row.kind == journal_kind::sell || row.kind == journal_kind::dividend)
                if (const std::optional<int> year = counted_year_of(row)) {
                    // A row written since the dates were read: the check after sees it.
                    if (*year < from_year || *year > to_year) continue;
                    kept_year& y = kept.years[static_cast<std::size_t>(*year - from_year)];
                    add_to_sums(y.sums, row, costs);
                    if (const auto cost = costs.find(row.seq); cost != costs.end())
                        y.costs.emplace_back(row.seq, cost->second);
                }
    };
    // The rows without a trade date come first in the holdings' order.
    carry_on(figure_rows(db, effect, std::nullopt, std::nullopt, true, as_written));
    // The cuts in order, with each year's first day between, so that never more than a year of
    // rows is held at once.
    std::vector<day_number> stops;
    // A year's cut may lie before its first of January, so both are stops. With cuts 2023-01-01
    // and 2023-12-29 the stops are 2023-01-01, 2023-12-29 and 2024-01-01; equal days are taken
    // once.
    for (const kept_year& y : kept.years) stops.insert(stops.end(), {y.cut, jan_1(y.year)});
    std::sort(stops.begin(), stops.end());
    stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
    std::optional<day_number> at;
    // The pointers stay good because kept.years does not grow after this point. Sorting them
    // leaves the years themselves in order of year, which the lookup by distance needs.
    std::vector<kept_year*> by_cut;
    for (kept_year& y : kept.years) by_cut.push_back(&y);
    std::sort(by_cut.begin(), by_cut.end(),
              [](const kept_year* a, const kept_year* b) { return a->cut < b->cut; });
    std::size_t next = 0;
    // `at` is empty on the first round, so that batch holds everything dated before the first
    // stop. After a batch, `states` is what was held just before `stop`, which is what a year cut
    // there has to keep; each cut is itself a stop, so none is passed by.
    for (const day_number stop : stops) {
        carry_on(figure_rows(db, effect, at, stop, false, as_written));
        at = stop;
        for (; next < by_cut.size() && by_cut[next]->cut <= stop; ++next) {
            by_cut[next]->states = states;
            by_cut[next]->states_mark = states_mark_of(states);
        }
    }
    // What was traded from the last stop on still belongs in the sums and costs of its year, so
    // the rest is read with no upper end.
    carry_on(figure_rows(db, effect, at, std::nullopt, false, as_written));
    if (!as_written) return std::nullopt;
    for (kept_year& y : kept.years) {
        // The costs came in by trade date. They are sorted by seq before the mark is taken,
        // because they are read back from the table in that order.
        std::sort(y.costs.begin(), y.costs.end());
        y.costs_mark = costs_mark_of(y.costs);
        y.costs_seq = kept.seq;
    }
    return kept;
}

// The rows written after the state, each with the rows it takes back or puts back, checked for
// `year` (none: for the years alone).
years_check check_rows_after(sqlite_db& db, const kept_years& kept, std::optional<int> year) {
    // Decides whether the kept years still serve after the rows written since. It looks at each
    // new row and also at what the row acts on: the row a reversal takes back, and the rows of a
    // step that an undo takes back. The answer also carries the last year and how far the year's
    // trades now reach.
    years_check check;
    check.last_year = kept.last_year;
    const kept_year* of = year ? kept_year_of(kept, *year) : nullptr;
    // A year outside the kept span has no cut to start from, so the state does not hold for it.
    if (year && !of) {
        check.holds = false;
        return check;
    }
    sqlite_statement s(db, "SELECT " + std::string(figure_columns) +
                               " FROM entries e WHERE e.seq > ?1 ORDER BY e.seq");
    s.bind(1, kept.seq);
    // Three statements are open at once and have to be three: `s` walks the new rows, step_rows
    // the rows of one undone step, and one_row fetches a reversed row while step_rows is still in
    // the middle of its own.
    sqlite_statement step_rows(db, "SELECT " + std::string(figure_columns) +
                                       " FROM entries e WHERE e.seq = ?1 OR e.step = ?1");
    sqlite_statement one_row(db, "SELECT " + std::string(figure_columns) +
                                     " FROM entries e WHERE e.seq = ?1");
    bool as_written = true;
    std::int64_t written = 0; // the row written after the state, whose rows are checked
    const auto reversed_by = [&](const journal_row& reversal) {
        one_row.reset();
        one_row.bind(1, reversal.reverses);
        if (one_row.step())
            check_written_after(kept, of, read_figure_row(one_row, as_written), true, written,
                                check);
    };
    while (check.holds && as_written && s.step()) {
        const journal_row row = read_figure_row(s, as_written);
        written = row.seq;
        // The flag is false for the new row itself, and true for older rows that it takes back or
        // puts back, which may already be in the kept sums.
        check_written_after(kept, of, row, false, written, check);
        if (reverses_a_row(row.kind)) reversed_by(row);
        if (!undoes_a_row(row.kind)) continue;
        step_rows.reset();
        step_rows.bind(1, row.undoes);
        while (check.holds && step_rows.step()) {
            const journal_row taken = read_figure_row(step_rows, as_written);
            // A redo puts back a step the state may have been made without.
            if (undoes_a_row(taken.kind))
                check.holds = false;
            else if (reverses_a_row(taken.kind))
                reversed_by(taken);
            else
                check_written_after(kept, of, taken, true, written, check);
        }
    }
    if (!as_written) check.holds = false;
    return check;
}

struct years_read {
    kept_years kept;
    years_check check;
};

// The kept years checked for `year` (none: for the years alone), made again when they do not
// hold; empty when they cannot serve.
std::optional<years_read> kept_years_for(sqlite_db& db, const std::vector<account>& known,
                                         std::optional<int> year, bool make_again = false) {
    // Tries the kept state first, unless told to make it again, and builds a new one when it is
    // missing or fails the check. A new state is used even if it could not be written.
    const std::int64_t pooled = pooled_accounts_mark(known);
    std::optional<kept_years> kept;
    if (!make_again) kept = read_kept_years(db, pooled);
    if (kept) {
        years_check check = check_rows_after(db, *kept, year);
        if (check.holds) return years_read{std::move(*kept), check};
    }
    kept = make_kept_years(db, known, static_cast<int>(today().year()));
    if (!kept) return std::nullopt;
    try {
        write_kept_years(db, *kept, pooled);
    } catch (const sqlite_error&) {
        // Worked out all the same; kept at a later opening.
    }
    // The new state is checked as well: the year asked for may lie outside its span, and another
    // connection may have written since. If it still does not hold there is no third try, and the
    // caller works from every row.
    years_check check = check_rows_after(db, *kept, year);
    if (!check.holds) return std::nullopt;
    return years_read{std::move(*kept), check};
}

} // namespace

// Gives the report one of two ways: from the kept years and the rows between the year's cut and
// end, or by replaying every row when those cannot serve. The database work is done under
// guarded() and its results moved out; the report is then worked out from them, with boxes and
// marks read through their own guarded calls.
year_report_run journal::statement_of_year(int year) {
    const std::vector<account> known = accounts();
    const boxes_of_year boxes = [this](int y) { return boxes_of(y); };
    const marks_of_year marks = [this](int y) { return marks_of(y); };
    const auto full_replay = [&] {
        return run_year_report(in_effect(rows_without_ledgers()), year, boxes, marks, known);
    };
    sqlite_db& db = impl_->db;
    struct year_rows {
        std::vector<journal_row> rows;
        sale_costs costs;
        kept_years kept;
    };
    const std::optional<year_rows> read = guarded(impl_->file, [&]() -> std::optional<year_rows> {
        // The first round takes the kept state as it finds it. If that year's costs or holdings
        // turn out not to match their marks, `continue` leads to a second round that makes the
        // state again from the rows.
        for (int attempt = 0; attempt < 2; ++attempt) {
            std::optional<years_read> found = kept_years_for(db, known, year, attempt > 0);
            if (!found) return std::nullopt;
            const kept_year* of = kept_year_of(found->kept, year);
            if (!of || of->undated) return std::nullopt;
            // The report takes earlier years from their sums alone, so each of them has to be
            // exact. One that is not makes the shortcut useless, and every row is replayed.
            for (const kept_year& y : found->kept.years)
                if (y.year < year && !y.sums.exact) return std::nullopt;
            // Rows written after the state may have been traded later than the kept end, and
            // `reaches` carries the check that far. When end equals the cut, neither branch below
            // runs, and the year has no rows and no costs.
            const day_number end = std::max(of->end, found->check.reaches.value_or(of->end));
            year_rows out;
            bool as_written = true;
            // costs_hold says that no later row has changed what the year's sales cost. Buys and
            // moves are then not needed, and the last argument leaves them out of the query.
            if (end > of->cut && found->check.costs_hold) {
                // Its sales costed as they were kept: its sales and dividends alone are read.
                std::optional<sale_costs> costs = read_year_costs(db, *of);
                if (!costs) continue; // changed on disk since: made again
                out.costs = std::move(*costs);
                out.rows = figure_rows(db, effect_of(db), of->cut, end, false, as_written, true);
            } else if (end > of->cut) {
                // Costed again from the holdings at its cut, over every row since.
                std::optional<std::vector<security_state>> states = read_year_states(db, *of);
                if (!states) continue;
                out.rows = figure_rows(db, effect_of(db), of->cut, end, false, as_written);
                // Only the costs are wanted from this; the holdings after the year's end are
                // dropped.
                static_cast<void>(states_after(*states, out.rows, known, out.costs));
                if (as_written) {
                    // kept_year_of gives a pointer to const, so the same element is reached again
                    // by its position to be changed.
                    kept_year& again =
                        found->kept.years[static_cast<std::size_t>(of - found->kept.years.data())];
                    again.costs.clear();
                    // Between cut and end there can be sales that count in another year. They are
                    // left out here, as their costs are kept with that year.
                    for (const journal_row& row : out.rows)
                        if (row.kind == journal_kind::sell && counted_year_of(row) == year)
                            if (const auto cost = out.costs.find(row.seq); cost != out.costs.end())
                                again.costs.emplace_back(row.seq, cost->second);
                    std::sort(again.costs.begin(), again.costs.end());
                    // The costs were worked out over the rows up to now, so they are stamped with
                    // the newest seq and not with that of the kept state, which lies further back.
                    again.costs_seq = db.integer("SELECT coalesce(max(seq), 0) FROM entries");
                    try {
                        write_year_costs(db, found->kept, again, pooled_accounts_mark(known));
                    } catch (const sqlite_error&) {
                        // Worked out all the same; kept at a later opening.
                    }
                }
            }
            if (!as_written) return std::nullopt;
            out.kept = std::move(found->kept);
            return out;
        }
        return std::nullopt;
    });
    if (!read) return full_replay();
    const kept_years& kept = read->kept;
    // `earlier` returns a reference, so the empty sums for a year that is not kept need a home
    // that lasts until the report is done.
    const year_sums none;
    const sums_of_year earlier = [&](int y) -> const year_sums& {
        const kept_year* found = kept_year_of(kept, y);
        return found ? found->sums : none;
    };
    return run_year_report_from(read->rows, read->costs, year, kept.first_year.value_or(year),
                                earlier, boxes, marks, known);
}

// Lists the years without a gap from the first dated one to today's, or further when a sale counts
// in a later year: with a first year of 2021, today in 2024 and a sale counted in 2025, it gives
// 2021 to 2025. The start is held at or before the end, so at least one year comes back.
std::vector<int> journal::statement_years(int today_year) {
    const std::vector<account> known = accounts();
    const std::optional<years_read> read =
        guarded(impl_->file, [&] { return kept_years_for(impl_->db, known, std::nullopt); });
    if (!read) return torumea::statement_years(in_effect(rows_without_ledgers()), today_year);
    const int last = std::max(today_year, read->check.last_year.value_or(today_year));
    std::vector<int> years;
    for (int y = std::min(read->kept.first_year.value_or(today_year), last); y <= last; ++y)
        years.push_back(y);
    return years;
}

} // namespace torumea

// The narrow reads (core/journal/account_reads.h).

namespace torumea {

namespace {

// The rows of one security in seq order, through the code index.
constexpr std::string_view code_rows_query = " FROM entries e WHERE e.code = ?1 ORDER BY e.seq";
// Securities read together in one pass over the table: at most this many, and this many rows
// (some 60 MB of rows), unless one alone has more; fewer rows than scan_rows are read through the
// code index instead.
constexpr std::size_t group_codes = 500;
constexpr std::int64_t group_rows = 200000;
constexpr std::int64_t scan_rows = 20000;

// A date as date_of reads it only by hand; any other text may read as any date.
constexpr std::string_view loose_date = "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'";

// Rows read by several indexes, in seq order and each once.
void in_seq_order(std::vector<journal_row>& rows) {
    // Sorting first is needed for the second step too, as std::unique removes only equal
    // neighbours.
    std::sort(rows.begin(), rows.end(),
              [](const journal_row& a, const journal_row& b) { return a.seq < b.seq; });
    rows.erase(
        std::unique(rows.begin(), rows.end(),
                    [](const journal_row& a, const journal_row& b) { return a.seq == b.seq; }),
        rows.end());
}

std::string year_text(int year) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d", year);
    return text;
}

} // namespace

effect_filter journal::taken_back() const {
    // Works without a guarded() of its own; each_code and rows_in_accounts call it inside theirs.
    // It reads the undo and reversal rows afresh on each call, so a loop should ask once and keep
    // the filter.
    return effect_of(impl_->db);
}

// Calls `take` once for each place in `codes`, in the order given, with that security's rows in
// effect by seq, and with an empty vector when it has none. `take` may change or empty the vector,
// as it is cleared or thrown away afterwards.
void journal::each_code(const std::vector<std::string>& codes,
                        const std::function<void(std::vector<journal_row>&)>& take) const {
    guarded(impl_->file, [&] {
        const effect_filter filter = taken_back();
        sqlite_statement count(impl_->db, "SELECT count(*) FROM entries WHERE code = ?1");
        sqlite_statement one(impl_->db,
                             "SELECT " + std::string(row_columns) + std::string(code_rows_query));
        std::vector<journal_row> rows;
        for (std::size_t first = 0; first < codes.size();) {
            // Securities taken together up to a bound of rows, so that their rows are read in
            // one pass over the table: a security's rows through its index touch most of the
            // table's pages, as every day's rows lie together.
            std::size_t last = first;
            std::int64_t together = 0;
            // The first code of a group is taken whatever its size, so the loop moves on even when
            // one security exceeds the bound. With 150000, 40000 and 30000 rows the first two make
            // 190000, and the third would make 220000, over 200000, so it starts the next group.
            for (; last < codes.size() && last - first < group_codes; ++last) {
                count.reset();
                count.bind(1, std::string_view(codes[last]));
                const std::int64_t of_code = count.step() ? count.integer(0) : 0;
                if (last > first && together + of_code > group_rows) break;
                together += of_code;
            }
            // A single security gains nothing from a pass over the table, and a small group
            // touches few pages through the index, so both go by the index.
            if (last - first == 1 || together < scan_rows) {
                for (std::size_t i = first; i < last; ++i) {
                    rows.clear();
                    one.reset();
                    one.bind(1, std::string_view(codes[i]));
                    while (one.step()) {
                        journal_row row = read_row(one, false);
                        if (filter.counts(row)) rows.push_back(std::move(row));
                    }
                    take(rows);
                }
            } else {
                std::string places;
                for (std::size_t i = first; i < last; ++i)
                    places += (i == first ? "?" : ", ?") + std::to_string(i - first + 1);
                // The plus sign before e.code keeps SQLite from using the index on code for this
                // test, so the table is read in order of seq in one pass, which also saves a sort.
                sqlite_statement scan(impl_->db, "SELECT " + std::string(row_columns) +
                                                     " FROM entries e WHERE +e.code IN (" + places +
                                                     ") ORDER BY e.seq");
                std::map<std::string, std::vector<journal_row>, std::less<>> of;
                for (std::size_t i = first; i < last; ++i) {
                    scan.bind(static_cast<int>(i - first + 1), std::string_view(codes[i]));
                    // Makes an entry for each code before the scan, so that one without rows in
                    // effect still reaches `take` with an empty vector.
                    of[codes[i]];
                }
                while (scan.step()) {
                    journal_row row = read_row(scan, false);
                    if (!filter.counts(row)) continue;
                    if (const auto found = of.find(row.code); found != of.end())
                        found->second.push_back(std::move(row));
                }
                // The scan mixes the securities, so the rows are handed over afterwards in the
                // order of `codes`. Each one is erased once taken, and the memory of a large group
                // shrinks as it is worked through.
                for (std::size_t i = first; i < last; ++i)
                    if (const auto found = of.find(codes[i]); found != of.end()) {
                        take(found->second);
                        of.erase(found);
                    } else {
                        // Reached when a code stands twice in the group: its rows were handed over
                        // and erased the first time. rows_of_codes removes repeats before it
                        // calls.
                        rows.clear();
                        take(rows);
                    }
            }
            first = last;
        }
    });
}

std::vector<journal_row> journal::rows_of_codes(const std::vector<std::string>& codes) const {
    // Repeats are removed first, since a code given twice could otherwise bring its rows in twice.
    // The rows arrive security by security and are put into one order by seq at the end.
    std::vector<std::string> each = codes;
    std::sort(each.begin(), each.end());
    each.erase(std::unique(each.begin(), each.end()), each.end());
    std::vector<journal_row> all;
    each_code(each, [&all](std::vector<journal_row>& rows) {
        for (journal_row& row : rows) all.push_back(std::move(row));
    });
    std::sort(all.begin(), all.end(),
              [](const journal_row& a, const journal_row& b) { return a.seq < b.seq; });
    return all;
}

std::vector<journal_row> journal::rows_in_accounts(const std::vector<std::int64_t>& ids) const {
    return guarded(impl_->file, [&] {
        // The ids are the journal's own integers, written into the query as such.
        std::string list;
        for (const std::int64_t id : ids) list += (list.empty() ? "" : ", ") + std::to_string(id);
        // "IN (NULL)" is true for no row, so an empty list of accounts leaves valid SQL that finds
        // the splits alone.
        if (list.empty()) list = "NULL";
        // Splits are taken whatever their account, because they change the share counts of a
        // security in every account that holds it. Rows moved into one of the accounts are found
        // by to_account.
        sqlite_statement s(impl_->db, "SELECT " + std::string(row_columns) +
                                          " FROM entries e WHERE e.account IN (" + list +
                                          ") OR e.to_account IN (" + list + ") OR e.kind = " +
                                          std::to_string(static_cast<int>(journal_kind::split)) +
                                          " ORDER BY e.seq");
        const effect_filter filter = taken_back();
        std::vector<journal_row> rows;
        while (s.step()) {
            journal_row row = read_row(s, false);
            if (filter.counts(row)) rows.push_back(std::move(row));
        }
        return rows;
    });
}

// Gives undo rows, reversals, and the rows posted in a reversal's step, which are the new postings
// of corrections. They are not filtered by what counts, because a caller works that out from these
// very rows. A row can meet more than one of the three conditions, and in_seq_order then keeps one
// copy.
std::vector<journal_row> journal::rows_taking_back() const {
    return guarded(impl_->file, [&] {
        const std::string columns = "SELECT " + std::string(row_columns) + " FROM entries e ";
        sqlite_statement s(impl_->db, columns + "WHERE e.undoes IS NOT NULL UNION ALL " + columns +
                                          "WHERE e.reverses IS NOT NULL UNION ALL " + columns +
                                          "WHERE e.step IN (SELECT r.seq FROM entries r WHERE "
                                          "r.reverses IS NOT NULL)");
        std::vector<journal_row> rows;
        while (s.step()) rows.push_back(read_row(s, false));
        in_seq_order(rows);
        return rows;
    });
}

// The row at `seq` is included, and rows undone or reversed are not left out, unlike in
// rows_of_codes: a caller that follows the balances has to see the whole sequence.
std::vector<journal_row> journal::rows_from(std::int64_t seq) const {
    return guarded(impl_->file, [&] {
        sqlite_statement s(impl_->db, "SELECT " + std::string(row_columns) +
                                          " FROM entries e WHERE e.seq >= ?1 ORDER BY e.seq");
        s.bind(1, seq);
        std::vector<journal_row> rows;
        while (s.step()) rows.push_back(read_row(s, false));
        return rows;
    });
}

// Gives the securities with a sale in the account whose settlement or trade date may fall in the
// year, sorted and without repeats. It can name too many, as sales taken back are not filtered
// out, so the caller still has to judge the rows themselves.
std::vector<std::string> journal::codes_sold(std::int64_t account, std::chrono::year year) const {
    return guarded(impl_->file, [&] {
        // A date in the year as date_of reads it by hand begins with the year; any other text
        // is taken, and the caller reads its date as every reader does.
        const auto within = [](const char* column) {
            // Both columns use the same two bounds. For 2024 they are "2024" and "2025", compared
            // as text. The GLOB lets in a date written in another shape, such as "2024-1-5", whose
            // place in text order says nothing certain about its year.
            return std::string("(e.") + column + " >= ?2 AND e." + column + " < ?3 OR e." + column +
                   " NOT GLOB " + std::string(loose_date) + ")";
        };
        // Not in the code index's order, which would visit the table a row at a time.
        sqlite_statement s(impl_->db, "SELECT e.code FROM entries e WHERE e.kind = " +
                                          std::to_string(static_cast<int>(journal_kind::sell)) +
                                          " AND e.account = ?1 AND (" + within("settle_date") +
                                          " OR " + within("trade_date") + ")");
        const int from = static_cast<int>(year);
        const std::string from_text = year_text(from), to_text = year_text(from + 1);
        s.bind(1, account).bind(2, std::string_view(from_text)).bind(3, std::string_view(to_text));
        // The set removes repeats and sorts here in memory, so the query can be left without
        // DISTINCT or an order, either of which might draw SQLite to the code index.
        std::set<std::string> sold;
        while (s.step()) sold.insert(s.text(0));
        return std::vector<std::string>(sold.begin(), sold.end());
    });
}

} // namespace torumea
