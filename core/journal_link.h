// The journal joined to the ledger session: opened beside the ledger's file once the ledger's
// lock is held (so the lock covers it), held against the ledger at start, and committing each
// posting's row before the ledger is saved.
#pragma once

#include "core/journal.h"
#include "core/journal_sync.h"
#include "core/ledger_session.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace torumea {

class journal_link : public posting_journal {
public:
    // Opens k_journal.db beside ledger_file (a damaged one kept aside and a new one begun).
    explicit journal_link(const std::filesystem::path& ledger_file);

    // Refuses a row the journal cannot take: when it cannot be used this run, when its folder
    // may not be written or has no room left for the posting's files, or when SQLite fails.
    [[nodiscard]] std::optional<file_error> commit(const journal_row&) override;

    // Empty when the journal cannot be used this run.
    journal* book() { return opened_.book ? &*opened_.book : nullptr; }
    const journal* book() const { return opened_.book ? &*opened_.book : nullptr; }
    const opened_journal& opened() const { return opened_; }
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    opened_journal opened_;
};

// What joining the journal at start had to tell.
struct journal_start {
    journal_link* link = nullptr;             // owned by the session
    std::optional<reconciliation> reconciled; // empty when the journal cannot be used
    std::optional<journal_error> reconcile_failure;
    save_report restored; // the save of a ledger rolled forward
};

// Opens the journal, holds the session's ledger against it (rolling a lost save forward) and
// joins it to the session. The session must be usable.
journal_start join_journal(ledger_session&);

} // namespace torumea
