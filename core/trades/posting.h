// A change to the ledger record, and what came of it. The windows send commands (a trade:
// core/trades/trade_command.h; a settings change: core/trades/settings_change.h) that the record's
// owner works out on the record as it stands into the record afterwards and the change's journal
// row (core/record/journal_row.h); the ledger session (core/session/ledger_session.h) completes the
// row here and posts it: the journal's row first, then the ledger's save.
#pragma once

#include "core/platform/file_error.h"
#include "core/record/global_ram.h"
#include "core/record/journal_row.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

namespace torumea {

// What one save of the ledger has to tell besides success. Told-once rules are already
// applied: what is set here is news.
struct save_report {
    // The ledger could not be saved: the file is as the last save left it, the record goes on
    // and the next save tries again.
    std::optional<file_error> failure;
    // Whether that failure is to be told now: only the first since a save last succeeded.
    bool failure_is_news = false;
    // Where a version of the ledger that someone else wrote was kept before it was replaced.
    std::filesystem::path changed_copy;
    // The ledger was saved, but k_cash.dat.bak could not be kept; only the first of a run.
    std::optional<file_error> backup_failure;
    // Where a damaged start that could not be copied at start-up was copied before this save.
    std::filesystem::path unreadable_copy;
};

// What came of a posting.
struct [[nodiscard]] post_result {
    // The change was refused (the journal could not take it): neither file nor the record has
    // changed, and the window that asked stays open.
    std::optional<file_error> refused;
    // The change was posted: what the ledger's save has to tell.
    save_report saved;

    bool posted() const { return !refused; }
};

// How the record's owner posts a change: after is the record as the change leaves it, what
// describes it. True when it was posted; false when it was refused, which the owner has told.
using record_post = std::function<bool(const global_ram& after, const journal_row& what)>;

// A change of a kind that carries no figures: a settings change, the clear of the totals.
journal_row change_of(journal_kind);

// The row a posting or an event writes: what describes the change, completed with the ledger
// around it: the cash before (a trade's own, the balance its run started from; every other
// row's from the record before), the cash after, the accumulated tax after, tax_sw (a trade
// in an account keeps the one its account gave it) and the
// ledger's text after; today's date as its trade date when it has none. The journal gives its
// sequence and the time of writing as it commits it.
journal_row complete_row(journal_row what, const global_ram& before, const global_ram& after);

} // namespace torumea
