// The journal joined to the ledger session: opened beside the ledger's file once the ledger's
// lock is held (so the lock covers it), held against the ledger at start, and committing each
// posting's row before the ledger is saved.
#pragma once

#include "core/journal/journal.h"
#include "core/journal/journal_check.h"
#include "core/session/journal_sync.h"
#include "core/session/ledger_session.h"

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <utility>

namespace torumea {

class journal_link : public posting_journal {
public:
    // Opens k_journal.db beside ledger_file (one that is not a journal kept aside and a new one
    // begun). Its pages are checked on a thread of its own once begin_check() is called, so that
    // the start does not wait for a read of the whole file. record gives the ledger as it
    // stands, for the opening of a new journal should the check find this one damaged.
    journal_link(const std::filesystem::path& ledger_file, std::function<global_ram()> record);

    // Refuses a row the journal cannot take: when it cannot be used this run, when its folder
    // may not be written or has no room left for the posting's files, or when SQLite fails.
    [[nodiscard]] std::optional<file_error> commit(const journal_row&) override;
    [[nodiscard]] std::optional<file_error> commit_step(const std::vector<journal_row>&) override;
    // Notes the row the close saved, checkpoints the log into the file and keeps a copy of
    // the journal beside it (journal_copy_path); a failure only leaves them for the next close.
    void saved_at_close(const std::string& ledger_text) override;

    // Moves a journal of another ledger aside as k_journal.db.foreign (numbered) and begins a
    // new one; returns where it went. When either fails, the journal cannot be used this run.
    std::filesystem::path set_aside_as_foreign();

    // Start-up could not hold the ledger against the journal (another program held it): every
    // posting is refused until that is done, and then it comes first.
    void hold_against_ledger_first() { unreconciled_ = true; }

    // Starts the check of the pages, once; book() starts it too.
    void begin_check();
    // Empty when the journal cannot be used this run. Waits for the check of its pages: a
    // damaged journal is then kept aside and a new one begun from the ledger as it stands.
    journal* book();
    // The journal before its check is in: what start-up reads to hold the ledger against it.
    journal* unchecked_book() { return opened_.book ? &*opened_.book : nullptr; }
    const opened_journal& opened() const { return opened_; }
    // Whether book() would not wait.
    bool checked() const;
    // The journal found removed or replaced at a posting and written back in place from the
    // open one: where the file found in its place was kept (empty when there was none).
    // Empty when that did not happen since the last call.
    std::optional<std::filesystem::path> take_put_back() { return std::exchange(put_back_, {}); }
    // A damaged journal the check found and kept aside since the last call; empty if none.
    std::filesystem::path take_kept_aside();
    const std::filesystem::path& file() const { return file_; }

private:
    void settle();
    // The journal ready to write: in place, held against the ledger; then write.
    std::optional<file_error> write(const std::function<void(journal&)>& write);

    std::filesystem::path ledger_file_, file_;
    opened_journal opened_;
    std::function<global_ram()> record_;
    bool check_due_ = false; // not begun yet
    std::unique_ptr<journal_check> check_;
    std::filesystem::path kept_late_;
    bool unreconciled_ = false;
    std::optional<std::filesystem::path> put_back_;
};

// What joining the journal at start had to tell.
struct journal_start {
    journal_link* link = nullptr;             // owned by the session
    std::optional<reconciliation> reconciled; // empty when the journal cannot be used
    std::optional<journal_error> reconcile_failure;
    save_report restored; // the save of a ledger rolled forward
    // A journal of another ledger found in this one's place, kept there; a new one begun.
    std::filesystem::path foreign_kept;
};

// Opens the journal, holds the session's ledger against it (rolling a lost save forward) and
// joins it to the session. The session must be usable.
journal_start join_journal(ledger_session&);

} // namespace torumea
