// The ledger through one run of the program, window-free: one program per ledger (the lock),
// the ledger read once, every posting saved as it is made, what a save has to tell told once,
// the close-time save and what the run's end reports. The main window asks it and words what
// it reports; the journal joins it here.
//
// A posting (post): the journal's row is committed first, then the record is replaced and the
// ledger saved. A journal that cannot take the row refuses the posting, and then nothing has
// changed. A ledger that cannot be saved does not refuse it: the record goes on, the failure
// is told once, and every later save and the close try again (core/ledger/ledger_store.h).
//
// The journal's files go beside file(), the ledger's file as resolved at the start
// (journal_path in core/ledger/ledger_paths.h), under the lock this session holds, with the
// ledger's rules: never found through a link again, new files private (0600), kept copies numbered.
#pragma once

#include "core/ledger/file_rw.h"
#include "core/ledger/ledger_lock.h"
#include "core/record/global_ram.h"
#include "core/trades/posting.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace torumea {

// Where each posting's row is written before the ledger is saved: the journal. A session runs
// without one until it is joined.
class posting_journal {
public:
    virtual ~posting_journal() = default;
    // Commits one row, or gives why it could not: then the journal is as it was.
    [[nodiscard]] virtual std::optional<file_error> commit(const journal_row&) = 0;
    // Commits rows as one step, all or none; a journal that cannot refuses them all.
    [[nodiscard]] virtual std::optional<file_error> commit_step(const std::vector<journal_row>&) {
        return file_error(file_step::write_journal, {},
                          std::make_error_code(std::errc::operation_not_supported));
    }
    // The close saved the ledger as this text: the journal notes how far the ledger is saved.
    virtual void saved_at_close(const std::string& /*ledger_text*/) {}
};

struct ledger_store;

class ledger_session {
public:
    // Resolves the ledger's links once (its folder's, then its own: core/platform/small_file.h),
    // takes the lock beside the file they lead to and, unless another program holds it or the lock
    // file cannot be used, reads the ledger (file_read). Every save of the run goes to the
    // file found then. ledger is absolute.
    explicit ledger_session(std::filesystem::path ledger);
    ~ledger_session();
    ledger_session(const ledger_session&) = delete;
    ledger_session& operator=(const ledger_session&) = delete;

    // Whether this run may read and write the ledger: the lock is held, or the folder takes
    // no files at all (nothing can be saved there, and the first save says so); and the
    // ledger is not one this user may not read (found().denied).
    bool usable() const;
    bool locked_out() const;
    ledger_lock::outcome lock_state() const { return lock_.state(); }
    std::error_code lock_error() const { return lock_.error(); }
    // The lock file, beside the resolved ledger.
    std::filesystem::path lock_file() const { return lock_path(file_); }

    // The ledger as given, and the file the run reads and writes.
    const std::filesystem::path& ledger() const { return ledger_; }
    const std::filesystem::path& file() const { return file_; }
    const global_ram& record() const { return record_; }
    // How the ledger was found at the start.
    const file_read_result& found() const { return found_; }

    void join(std::unique_ptr<posting_journal>);
    bool joined() const { return journal_ != nullptr; }

    // Posts one change: after is the record as the change leaves it, what describes it. The
    // row is completed from the record as it stands and after (complete_row,
    // core/trades/posting.h).
    post_result post(const global_ram& after, const journal_row& what);
    // Posts rows already complete (their ledgers after's) as one step: a correction, an import.
    // Refused without a journal, which alone can keep them.
    post_result post_step(const global_ram& after, const std::vector<journal_row>& rows);

    // Replaces the record without a journal row and saves it: the ledger rolled forward to the
    // journal's last row, whose save had been lost.
    [[nodiscard]] save_report restore(const global_ram&);

    // A ledger that was missing is written at once, so that a run that ends before any change
    // still leaves one. Empty when there was nothing to write.
    [[nodiscard]] std::optional<save_report> save_new_ledger();

    // Saves the record as it stands, as the session's end asks.
    [[nodiscard]] save_report save();

    // The end of the program by a signal: nobody is there to ask, so the close saves once and
    // reports.
    void end_by_signal() { by_signal_ = true; }
    bool ending_by_signal() const { return by_signal_; }

    // The close-time save. On failure the caller asks the user (retry, quit, back) unless
    // ask_user is false: then the run is over with the ledger as the last save left it.
    struct close_report {
        save_report saved;
        bool ask_user = false;
    };
    [[nodiscard]] close_report save_at_close();

    // What the process returns at its end: 1 when its last save failed and nobody chose to
    // quit without it.
    int exit_status() const { return lost_changes_ && by_signal_ ? 1 : 0; }

private:
    std::filesystem::path ledger_;
    std::filesystem::path named_; // in its folder without links
    std::filesystem::path file_;  // behind its own links
    ledger_lock lock_;
    global_ram record_{};
    file_read_result found_{};
    std::unique_ptr<ledger_store> store_;
    std::unique_ptr<posting_journal> journal_;
    bool failure_told_ = false;        // until a save succeeds again
    bool backup_failure_told_ = false; // once a run
    bool by_signal_ = false;
    bool lost_changes_ = false; // the last save failed
};

} // namespace torumea
