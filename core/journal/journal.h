// The trade journal k_journal.db beside the ledger: every posting and event as a journal_row,
// the facts kept per security and the statement's boxes per year, in SQLite. A row is
// committed to disk before append() returns.
#pragma once

#include "core/record/account.h"
#include "core/record/journal_facts.h"
#include "core/record/journal_fault.h"
#include "core/record/journal_row.h"
#include "core/tax/holdings.h"
#include "core/tax/year_report.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace torumea {

// The history window's choice of rows.
struct journal_filter {
    std::optional<int> year; // of the trade date
    std::string code;        // empty: every security
};

// A row as the history shows it: without the ledger's text, whether it was undone (its step, or
// for an undo row its own step taken back by a redo), and whether a correction or a deletion in
// effect took it back.
struct history_entry {
    journal_row row;
    bool undone = false;
    enum taken_back_by : std::uint8_t { none, corrected, deleted } taken_back = none;
    bool redo = false; // an undo row that takes back an undo
};

// What undo would do: the step it takes back (its last row, its first and how many rows it
// holds) and the row whose ledger the undo returns to.
struct undo_step {
    journal_row target;
    journal_row back_to;
    journal_row first;
    std::int64_t rows = 1;
    journal_row reversed; // when the step is a correction or deletion: the row it reverses
};

// What redo would do: the undo it takes back, and the undone step (its last row, whose ledger
// the redo returns to, its first and how many rows it holds).
struct redo_step {
    journal_row undo;
    journal_row target;
    journal_row first;
    std::int64_t rows = 1;
    journal_row reversed; // when the step is a correction or deletion: the row it reverses
};

class journal { // one open k_journal.db; movable, not copyable; throws journal_error
public:
    // Opens the journal, creating it when missing with the permissions (and, for root, the
    // owner) of permissions_from when that is a regular file, else 0600. Throws journal_error
    // with journal_fault::damaged for a file that is not a database or not a journal of ours;
    // the file is then left as it is. Its pages are checked by journal_passes_check, which
    // reads them all and so is left to the caller to run when it suits.
    explicit journal(const std::filesystem::path& file,
                     const std::filesystem::path& permissions_from = {});
    ~journal();
    journal(journal&&) noexcept;
    journal& operator=(journal&&) noexcept;

    const std::filesystem::path& file() const;
    // Whether the file at its path is still the one opened (not removed, not replaced).
    bool in_place() const;
    // A consistent copy of the whole journal, log included, written to target, which must not
    // exist yet (VACUUM INTO); it gets the permissions of permissions_from, as a new journal.
    void copy_to(const std::filesystem::path& target,
                 const std::filesystem::path& permissions_from) const;
    // Moves what the write-ahead log holds into the file and empties the log, so that the file
    // alone is the whole journal (nothing to do in rollback mode).
    void checkpoint();
    // Closes the file and opens the one now at its path.
    void reopen();

    // True when it had no rows when opened.
    bool began_empty() const;
    // "wal", or "delete" on a network or user-space file system.
    std::string mode() const;

    std::vector<journal_row> rows() const; // every row, in seq order
    // The same without each row's ledger text, which holdings and statements never read.
    std::vector<journal_row> rows_without_ledgers() const;
    std::vector<security_facts> securities() const; // every security in the journal, by code
    std::optional<security_facts> security(std::string_view code) const;
    // Stamps the price with today() (core/platform/today.h); an empty price has no date.
    void set_todays_price(std::string_view code, std::optional<std::int64_t> price);
    void set_topix500(std::string_view code, bool);
    year_boxes boxes_of(int year) const;
    void set_boxes(int year, const year_boxes&);
    // What the user marked for a year's return: nothing declared or filed when never set.
    year_marks marks_of(int year) const;
    void set_marks(int year, const year_marks&);

    // Writes a row and commits it: seq is given, written_at too when 0. A row with a code
    // makes the security known, with its name when one is given. Returns the row's seq.
    std::int64_t append(journal_row&);
    // Writes the rows as one step in one commit: the first is the step's own, the rest name it.
    // Every row gets its seq; returns the first's.
    std::int64_t append_step(std::vector<journal_row>&);

    // The user's accounts, by id, closed ones included. Accounts are never deleted: a row names
    // one for good. Renaming or closing an id the journal lacks throws journal_error.
    std::vector<account> accounts() const;
    std::int64_t add_account(account); // its id is given; returns it
    void rename_account(std::int64_t id, std::string_view name);
    void close_account(std::int64_t id);
    // The account the trade windows' band chose last (0: none); empty when none was chosen yet.
    std::optional<std::int64_t> last_account() const;
    void set_last_account(std::int64_t id);

    // The row whose ledger the last save at a clean close wrote; empty when none is known.
    std::optional<std::int64_t> saved_at_close() const;
    void set_saved_at_close(std::int64_t seq);
    // The identity of the ledger the journal belongs to (core/journal/journal_owner.h); empty: none
    // yet.
    std::optional<std::int64_t> ledger_id() const;
    void set_ledger_id(std::int64_t);
    // The newest row from seq `from` on whose ledger text is `text`; empty when none.
    std::optional<std::int64_t> newest_row_with_ledger(std::string_view text,
                                                       std::int64_t from) const;

    // The newest rows, newest first: what start-up needs, whatever the journal's size.
    std::vector<journal_row> last_rows(int count) const;
    std::int64_t row_count() const;
    std::optional<undo_step> next_undo() const;
    // The newest undo that counts, when nothing but undos and redos came after the last
    // posting; empty when there is nothing to redo.
    std::optional<redo_step> next_redo() const;

    // History rows matching the filter, newest first, with seq below `below` when given.
    std::vector<history_entry> page(const journal_filter&, std::optional<std::int64_t> below,
                                    int limit) const;
    // Every matching row, newest first, handed one by one.
    void each(const journal_filter&, const std::function<void(const history_entry&)>&) const;
    // The years of the first and last trade dates; empty when none.
    std::optional<std::pair<int, int>> year_range() const;

    // Holdings as work_out_holdings gives them from every row, worked out from the state kept
    // in the journal and the rows of the last weeks (core/journal/kept_holdings.h). The state is
    // brought forward, or made again when a row reaches behind it, and kept when the journal
    // can be written; when it cannot, the holdings are still worked out.
    std::vector<holding> holdings();
    // Narrow reads for what one account or security needs (core/journal/account_reads.h): the
    // rows in effect, as in_effect leaves them (no undo or reversal rows, none taken back), in
    // seq order. The rows of these securities, through the code index.
    std::vector<journal_row> rows_of_codes(const std::vector<std::string>& codes) const;
    // The same handed a security at a time, in the order given (each code once), a few read
    // together: some 60 MB of rows held at once, unless one security alone has more.
    void each_code(const std::vector<std::string>& codes,
                   const std::function<void(std::vector<journal_row>&)>&) const;
    // The rows posted in any of the accounts or transferred into one, and every split. No index
    // has the account: every row is looked at, and only these are read.
    std::vector<journal_row> rows_in_accounts(const std::vector<std::int64_t>& ids) const;
    // As written, undone ones too, in seq order (core/journal/correction_reads.h): the undo and
    // reversal rows with the rows of a reversal's step (a correction's new posting), through
    // their indexes; and every row from seq on.
    std::vector<journal_row> rows_taking_back() const;
    std::vector<journal_row> rows_from(std::int64_t seq) const;
    // The codes of the sales posted in the account that may settle in the year: every one
    // settled in it by its settlement date (else its trade date), maybe a few more. Every row
    // is looked at, as above.
    std::vector<std::string> codes_sold(std::int64_t account, std::chrono::year) const;

    // Forgets the kept state of the holdings: a change to the rows other than a row appended
    // (a row rewritten or taken out) calls it; appended rows, back-dated ones and undo rows
    // included, are seen without it.
    void forget_kept_holdings();

    // The year's statement as run_year_report gives it from every row in effect, with the boxes,
    // the marks and the accounts kept, worked out from the state kept per year and the year's
    // own rows (core/journal/kept_years.h), made again when a row reaches behind it.
    year_report_run statement_of_year(int year);
    // The years the statement can be asked for, as statement_years gives them from every row.
    std::vector<int> statement_years(int today);

private:
    std::vector<journal_row> every_row(bool with_ledger) const;
    void insert_row(journal_row&); // within a transaction
    // The row of seq without its ledger; a row of no kind when there is none.
    journal_row row_at(std::int64_t seq) const;
    // The rows in effect (no undo rows, none undone) with a trade date in [from, to), as
    // day numbers, in seq order; without a trade date when from is empty.
    std::vector<journal_row> rows_dated(std::optional<std::int64_t> from,
                                        std::optional<std::int64_t> to) const;
    // The undo and reversal rows, through their own indexes, noted and settled.
    effect_filter taken_back() const;
    std::optional<std::int64_t> fact(const char* name) const;
    void set_fact(const char* name, std::int64_t value);

    struct impl;
    std::unique_ptr<impl> impl_;
};

// PRAGMA quick_check on a connection of its own, so it may run on another thread while the
// journal is in use: false when the file is damaged.
bool journal_passes_check(const std::filesystem::path& file);

} // namespace torumea
