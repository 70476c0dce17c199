/*
 * Opens the journal beside the ledger, holds the two against each other at start, and prepares
 * undo and redo changes. The start needs open_journal first, then reconcile on the book it gave.
 * reconcile compares ledger texts and either replaces the caller's record with the newest row's
 * ledger or leaves it and lets keep_as_found append a row where one is needed. Saving the ledger
 * is left to the caller, and undo and redo only return what is to be posted.
 */
#include "core/session/journal_sync.h"

#include "core/journal/journal_file.h"
#include "core/ledger/file_rw.h"
#include "core/trades/posting.h"

namespace torumea {

namespace fs = std::filesystem;

namespace {

// An opening passes the same record as before and after, so its row is completed as one that
// changes nothing.
journal_row event_row(journal_kind kind, const global_ram& before, const global_ram& after) {
    journal_row row;
    row.kind = kind;
    return complete_row(std::move(row), before, after);
}

} // namespace

opened_journal open_journal(const fs::path& ledger_file) {
    opened_journal opened;
    const fs::path file = journal_path(ledger_file);
    try {
        // Must come before the journal is opened, since SQLite would pick up a -wal or -shm lying
        // beside the file. On failure nothing is opened and book stays empty.
        opened.side_files_kept = set_side_files_aside(file);
    } catch (const file_error& error) {
        opened.keep_failed = error;
        opened.failure = journal_error(journal_fault::other, error.what());
        return opened;
    }
    try {
        opened.book.emplace(file, ledger_file);
        return opened;
    } catch (const journal_error& error) {
        // Only damage justifies replacing the file. With another fault the journal may be whole,
        // so it stays where it is and the failure is reported.
        if (error.fault != journal_fault::damaged) {
            opened.failure = error;
            return opened;
        }
    }
    try {
        opened.kept_aside = move_journal_aside(file);
    } catch (const file_error& error) {
        // Left where it is: a new journal cannot take its place without losing it.
        opened.keep_failed = error;
        opened.failure = journal_error(journal_fault::damaged, error.what());
        return opened;
    }
    try {
        opened.book.emplace(file, ledger_file);
    } catch (const journal_error& error) {
        opened.failure = error;
    }
    return opened;
}

reconciliation keep_as_found(journal& book, const global_ram& ram) {
    const std::vector<journal_row> last = book.last_rows(1);
    if (last.empty()) {
        journal_row opening = event_row(journal_kind::opening, ram, ram);
        book.append(opening);
        return reconciliation::opening;
    }
    if (last.front().ledger_text == ledger_text(ram)) return reconciliation::agreed;
    global_ram journal_state = ram;
    ledger_from_text(journal_state, last.front().ledger_text);
    journal_row change = event_row(journal_kind::outside_change, journal_state, ram);
    book.append(change);
    return reconciliation::outside_change;
}

reconciliation reconcile(journal& book, global_ram& ram, bool found_whole) {
    const std::string found = ledger_text(ram);
    const std::vector<journal_row> last = book.last_rows(1);
    if (last.empty()) return keep_as_found(book, ram);
    const journal_row& newest = last.front();
    if (newest.ledger_text == found) return reconciliation::agreed;
    global_ram journal_state = ram;
    const bool readable = ledger_from_text(journal_state, newest.ledger_text);
    if (!found_whole && readable) {
        ram = journal_state;
        return reconciliation::restored;
    }
    // The rows after the one a clean close saw saved were posted by runs that ended without
    // one: the ledger may be any of theirs whose save was the last to succeed.
    const std::optional<std::int64_t> saved = book.saved_at_close();
    // With a close mark of 5 and a newest row of 8, a ledger found among the later rows missed a
    // save and is rolled forward. With the mark at 8 the newest row's ledger was saved, so a
    // different one came from outside and is kept as such.
    if (readable && (!saved || *saved < newest.seq) &&
        book.newest_row_with_ledger(found, saved.value_or(0))) {
        ram = journal_state;
        return reconciliation::rolled_forward;
    }
    return keep_as_found(book, ram);
}

std::optional<undo_change> next_undo_change(const journal& book, const global_ram& now) {
    std::optional<undo_step> step = book.next_undo();
    if (!step) return std::nullopt;
    global_ram back = now;
    if (!ledger_from_text(back, step->back_to.ledger_text))
        throw journal_error(journal_fault::damaged,
                            "row " + std::to_string(step->back_to.seq) + " holds no ledger");
    journal_row row;
    row.kind = journal_kind::undo;
    // Taken from step before the return moves it away.
    row.undoes = step_id(step->target);
    return undo_change{std::move(*step), back, std::move(row)};
}

std::optional<redo_change> next_redo_change(const journal& book, const global_ram& now) {
    std::optional<redo_step> step = book.next_redo();
    if (!step) return std::nullopt;
    global_ram again = now;
    if (!ledger_from_text(again, step->target.ledger_text))
        throw journal_error(journal_fault::damaged,
                            "row " + std::to_string(step->target.seq) + " holds no ledger");
    journal_row row;
    // A redo is stored as an undo whose target is the earlier undo.
    row.kind = journal_kind::undo;
    row.undoes = step_id(step->undo);
    return redo_change{std::move(*step), again, std::move(row)};
}

} // namespace torumea
