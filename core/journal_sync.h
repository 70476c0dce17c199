// Keeping the journal and the ledger in step: a posting is done when its row is committed and
// then the ledger saved; at start the ledger is held against the journal's last row.
#pragma once

#include "core/file_error.h"
#include "core/global_ram.h"
#include "core/journal.h"

#include <filesystem>
#include <optional>

namespace torumea {

// The journal beside the ledger as start-up found it.
struct opened_journal {
    std::optional<journal> book;           // empty: it cannot be used, and postings are refused
    std::optional<journal_error> failure;  // why it cannot be used
    std::filesystem::path kept_aside;      // a damaged journal moved there; a new one begun
    std::optional<file_error> keep_failed; // a damaged journal that could not be moved aside
};

// Opens k_journal.db beside the ledger's file (behind its links), new files taking the
// ledger's permissions. A damaged journal is moved aside and a new one begun.
opened_journal open_journal(const std::filesystem::path& ledger_file);

enum class reconciliation {
    agreed,         // the ledger is the last row's
    rolled_forward, // the ledger was the row before's: the record is now the last row's
    outside_change, // anything else: kept as a row of that kind
    opening,        // a new journal: its first row holds the ledger as found
};

// Holds the record read at start against the journal's last row; writes the row an outside
// change or an opening needs. Rolled forward, the record is the last row's and the caller
// saves it. Throws journal_error.
reconciliation reconcile(journal&, global_ram&);

// What undo would post: the journal's last posting not yet undone, the record as the row
// before it left the ledger, and the undo row. Empty when there is nothing to undo (the
// opening is never undone). Throws journal_error.
struct undo_change {
    undo_step step;
    global_ram after;
    journal_row row;
};
std::optional<undo_change> next_undo_change(const journal&, const global_ram& now);

} // namespace torumea
