// Keeping the journal and the ledger in step: a posting is done when its row is committed and
// then the ledger saved; at start the ledger is held against the journal's last row.
#pragma once

#include "core/journal/journal.h"
#include "core/platform/file_error.h"
#include "core/record/global_ram.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace torumea {

// The journal beside the ledger as start-up found it.
struct opened_journal {
    std::optional<journal> book;           // empty: it cannot be used, and postings are refused
    std::optional<journal_error> failure;  // why it cannot be used
    std::filesystem::path kept_aside;      // a damaged journal moved there; a new one begun
    std::optional<file_error> keep_failed; // a damaged journal that could not be moved aside
    // SQLite's files that could not be the journal's, set aside before it was opened: a -wal
    // or -shm that is not a regular file, and a -wal left without its journal.
    std::vector<std::filesystem::path> side_files_kept;
};

// Opens k_journal.db beside the ledger's file (behind its links), new files taking the
// ledger's permissions. A damaged journal is moved aside and a new one begun. A side file that
// is no regular file, or a -wal without its journal, is set aside first (journal_file.h); one
// that cannot be is a failure, and the journal is left as it is.
opened_journal open_journal(const std::filesystem::path& ledger_file);

enum class reconciliation {
    agreed,         // the ledger is the last row's
    rolled_forward, // the ledger was the row before's: the record is now the last row's
    outside_change, // anything else: kept as a row of that kind
    opening,        // a new journal: its first row holds the ledger as found
    restored,       // the ledger was missing or damaged: the record is now the last row's
};

// Holds the record read at start against the journal's last row; writes the row an outside
// change or an opening needs. The ledger is rolled forward when it is what a save of this
// program last wrote and the journal holds rows after it (a save lost to a kill, or saves that
// failed); one that a clean close saw written and that is now another row's (a copy put back)
// is an outside change. A ledger that was missing or damaged (found_whole false) takes the last
// row's. Rolled forward or restored, the record is the last row's and the caller saves it.
// Throws journal_error.
reconciliation reconcile(journal&, global_ram&, bool found_whole = true);

// Keeps the ledger as it stands: an opening row in an empty journal, an outside change when the
// last row holds another ledger. Throws journal_error.
reconciliation keep_as_found(journal&, const global_ram&);

// What undo would post: the journal's last posting not yet undone, the record as the row
// before it left the ledger, and the undo row. Empty when there is nothing to undo (the
// opening is never undone). Throws journal_error.
struct undo_change {
    undo_step step;
    global_ram after;
    journal_row row;
};
std::optional<undo_change> next_undo_change(const journal&, const global_ram& now);

// What redo would post: the newest undo that counts when only undos and redos followed the last
// posting, the record as the undone step left it, and the redo row (an undo of that undo's
// step). Empty when there is nothing to redo. Throws journal_error.
struct redo_change {
    redo_step step;
    global_ram after;
    journal_row row;
};
std::optional<redo_change> next_redo_change(const journal&, const global_ram& now);

} // namespace torumea
