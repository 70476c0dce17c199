/*
 * Opens the journal and decides, by comparing ledger texts, how the ledger and the journal stand
 * to each other. The last two rows suffice: a match with the last means agreement, a match with
 * the one before means a lost save, and anything else is recorded as a row of its own. An undo is
 * prepared here but not posted.
 */
#include "core/journal_sync.h"

#include "core/file_rw.h"
#include "core/journal_file.h"
#include "core/posting.h"

namespace torumea {

namespace fs = std::filesystem;

namespace {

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
        opened.book.emplace(file, ledger_file);
        return opened;
    } catch (const journal_error& error) {
        // Only damage justifies moving the file; after another fault it stays in place and the
        // book stays empty.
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

reconciliation reconcile(journal& book, global_ram& ram) {
    const std::string found = ledger_text(ram);
    const std::vector<journal_row> last = book.last_rows(2);
    if (last.empty()) {
        journal_row opening = event_row(journal_kind::opening, ram, ram);
        book.append(opening);
        return reconciliation::opening;
    }
    // Tested first, so when both rows hold the same text the result is agreed and nothing is
    // rolled.
    if (last[0].ledger_text == found) return reconciliation::agreed;
    if (last.size() > 1 && last[1].ledger_text == found) {
        // The ledger's save after the last row was lost: the row holds what it should be.
        global_ram rolled = ram;
        if (ledger_from_text(rolled, last[0].ledger_text)) {
            ram = rolled;
            return reconciliation::rolled_forward;
        }
    }
    // Also reached when the last row's text cannot be read: journal_state then stays equal to ram,
    // and the row is built from two equal records.
    global_ram journal_state = ram;
    ledger_from_text(journal_state, last[0].ledger_text);
    journal_row change = event_row(journal_kind::outside_change, journal_state, ram);
    book.append(change);
    return reconciliation::outside_change;
}

std::optional<undo_change> next_undo_change(const journal& book, const global_ram& now) {
    std::optional<undo_step> step = book.next_undo();
    if (!step) return std::nullopt;
    // Starts from now because a ledger text covers only part of the record: in_flag, for one,
    // keeps its present value.
    global_ram back = now;
    if (!ledger_from_text(back, step->back_to.ledger_text))
        throw journal_error(journal_fault::damaged,
                            "row " + std::to_string(step->back_to.seq) + " holds no ledger");
    journal_row row;
    row.kind = journal_kind::undo;
    // Read before step is moved from in the return below.
    row.undoes = step->target.seq;
    return undo_change{std::move(*step), back, std::move(row)};
}

} // namespace torumea
