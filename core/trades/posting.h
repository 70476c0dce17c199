// A change to the ledger record as a window asks for it, and what came of it. Windows describe
// a change in the journal's terms (core/record/journal_row.h) and hand it, with the record as it is
// to be afterwards, to whoever owns the record; the ledger session (core/session/ledger_session.h)
// posts it: the journal's row first, then the ledger's save.
#pragma once

#include "core/platform/file_error.h"
#include "core/record/journal_row.h"

#include <cstdint>
#include <filesystem>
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

// A change of a kind that carries no figures: a settings change, the clear of the totals.
journal_row change_of(journal_kind);

// The changes of the trade windows, with the figures their runs give.
journal_row cash_change(bool deposit, std::int32_t cash);
journal_row buy_change(std::int32_t unit_price, std::int32_t shares);
journal_row sell_change(std::int32_t transfer_tax, std::int32_t profit);

} // namespace torumea
