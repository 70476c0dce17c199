// The ledger through a run as the session keeps it: postings saved at once, refused postings
// that change nothing, failures told once, the close and what the run's end returns.
#include "core/session/ledger_session.h"

#include "core/ledger/file_rw.h"
#include "core/ledger/ledger_paths.h"
#include "core/trades/trade.h"
#include "tests/core/ledger_folder.h"
#include "tests/core/posting_changes.h"
#include "tests/core/system_facts.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace torumea {
namespace {

namespace fs = std::filesystem;
using testing::put_file;
using testing::slurp;
using testing::with_balance;

// A journal that keeps its rows in memory, or refuses them all.
class test_journal : public posting_journal {
public:
    // The rows go into the test's own vector, held by reference: the session takes the journal
    // over in join, so the test could not read them from the journal itself. The vector must
    // therefore outlive the session's last posting.
    test_journal(std::vector<journal_row>& rows, bool refuses) : rows_(rows), refuses_(refuses) {}
    // An empty result means the row is taken, an error that it is refused. A refused row is not
    // added, so the vector holds accepted rows only.
    std::optional<file_error> commit(const journal_row& row) override {
        if (refuses_)
            return file_error(file_step::write_journal, "k_journal.db",
                              std::make_error_code(std::errc::read_only_file_system));
        rows_.push_back(row);
        return std::nullopt;
    }

private:
    std::vector<journal_row>& rows_;
    bool refuses_;
};

class LedgerSession : public testing::ledger_folder_test {
protected:
    // A folder in the temporary file's place makes every save fail.
    void block_saves() const { fs::create_directories(temporary_path(ledger) / "inside"); }
    // The blocking folder has another inside it, and plain remove fails on a folder that is not
    // empty, so the whole tree goes.
    void unblock_saves() const { fs::remove_all(temporary_path(ledger)); }
};

TEST_F(LedgerSession, APostingIsSavedAtOnceAndTheStartKept) {
    put_file(ledger, ledger_text(with_balance(777)));
    ledger_session session(ledger);
    ASSERT_TRUE(session.usable());
    EXPECT_EQ(session.record().cash_hist[0], 777);
    global_ram after = session.record();
    // The change is worked out on a copy: the session's own record stays at 777 until post accepts
    // it.
    post_in_out(after, 1777);
    const post_result result = session.post(after, cash_change(true, 1777));
    EXPECT_TRUE(result.posted());
    EXPECT_FALSE(result.saved.failure);
    EXPECT_EQ(session.record().cash_hist[0], 1777);
    EXPECT_EQ(slurp(ledger), ledger_text(after));
    // The backup holds the balance the run began with, 777, not the 1777 just posted.
    EXPECT_EQ(slurp(backup_path(ledger)), ledger_text(with_balance(777)));
}

TEST_F(LedgerSession, ARefusedPostingChangesNothing) {
    const std::string start = ledger_text(with_balance(777));
    put_file(ledger, start);
    ledger_session session(ledger);
    std::vector<journal_row> rows;
    session.join(std::make_unique<test_journal>(rows, true));
    global_ram after = session.record();
    clear_totals(after);
    // A balance unlike the 777 on file, so that any part of the refused record reaching the
    // session or the disk would show.
    after.cash_hist[0] = 5;
    const post_result result = session.post(after, change_of(journal_kind::clear));
    ASSERT_FALSE(result.posted());
    // The error the journal returned from commit comes back as the reason for the refusal.
    EXPECT_EQ(result.refused->step, file_step::write_journal);
    EXPECT_EQ(session.record().cash_hist[0], 777);
    EXPECT_EQ(slurp(ledger), start);
    // A backup here would show that a save had begun before the journal gave its answer.
    EXPECT_FALSE(fs::exists(backup_path(ledger)));
}

// The row goes to the journal before the ledger, with what the session knows of it.
TEST_F(LedgerSession, AJournalGetsEachRowWithTheLedgerAfterIt) {
    put_file(ledger, ledger_text(with_balance(777)));
    ledger_session session(ledger);
    std::vector<journal_row> rows;
    session.join(std::make_unique<test_journal>(rows, false));
    global_ram after = session.record();
    post_buy(after, 600, 100, 1);
    ASSERT_TRUE(session.post(after, buy_change(100, 1)).posted());
    // Stops the test if the row is missing, since the lines below index into the vector.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].kind, journal_kind::buy);
    EXPECT_EQ(rows[0].unit_price, 100);
    EXPECT_EQ(rows[0].shares, 1);
    // buy_change was given only 100 and 1, so the balance of 600 and the ledger text below are
    // filled in by the session from the record posted.
    EXPECT_EQ(rows[0].cash_after, 600);
    EXPECT_EQ(rows[0].ledger_text, ledger_text(after));
    EXPECT_EQ(slurp(ledger), rows[0].ledger_text);
}

TEST_F(LedgerSession, AFailingSaveIsNewsOnceUntilASaveSucceeds) {
    put_file(ledger, ledger_text(with_balance(777)));
    ledger_session session(ledger);
    block_saves();
    const save_report first = session.save();
    ASSERT_TRUE(first.failure);
    EXPECT_TRUE(first.failure_is_news);
    // The path told is the temporary file's: a save writes there first, and the ledger itself is
    // not what failed.
    EXPECT_EQ(first.failure->path, temporary_path(ledger));
    const save_report second = session.save();
    ASSERT_TRUE(second.failure);
    EXPECT_FALSE(second.failure_is_news);
    unblock_saves();
    // A save that succeeds ends the run of failures, so the next one is news again: told, silent,
    // success, told.
    EXPECT_FALSE(session.save().failure);
    block_saves();
    EXPECT_TRUE(session.save().failure_is_news);
}

TEST_F(LedgerSession, ABackupThatCannotBeKeptIsToldOnceARun) {
    put_file(ledger, ledger_text(with_balance(777)));
    ledger_session session(ledger);
    // A folder that is not empty stands where the backup would go. The temporary file's place
    // stays free, so the ledger is still saved and only the backup fails.
    fs::create_directories(backup_path(ledger) / "inside");
    const save_report first = session.save();
    EXPECT_FALSE(first.failure);
    ASSERT_TRUE(first.backup_failure);
    EXPECT_EQ(first.backup_failure->path, backup_path(ledger));
    // The folder is still in the way, yet the second save says nothing of it.
    EXPECT_FALSE(session.save().backup_failure);
}

TEST_F(LedgerSession, OnlyANewLedgerIsWrittenAtTheStart) {
    {
        ledger_session session(ledger);
        EXPECT_EQ(session.found().state, file_read_result::outcome::missing);
        // Gives a report only when the ledger was missing at the start; for a ledger that was
        // found it gives nothing and writes nothing.
        const std::optional<save_report> saved = session.save_new_ledger();
        ASSERT_TRUE(saved);
        EXPECT_FALSE(saved->failure);
        EXPECT_EQ(slurp(ledger), ledger_text(default_ram()));
    }
    // The first session has ended with its block and let go of the lock. Were it still alive, this
    // one would find the ledger in use, and the empty answer below would prove nothing about a
    // ledger already there.
    ledger_session again(ledger);
    EXPECT_FALSE(again.save_new_ledger());
}

// Asked at the close, unless the program ends by a signal: then a failure is the run's exit
// status.
TEST_F(LedgerSession, AFailedCloseAsksTheUserOrEndsTheRunWithStatusOne) {
    put_file(ledger, ledger_text(with_balance(777)));
    ledger_session session(ledger);
    block_saves();
    const ledger_session::close_report asked = session.save_at_close();
    EXPECT_TRUE(asked.saved.failure);
    EXPECT_TRUE(asked.ask_user);
    EXPECT_EQ(session.exit_status(), 0); // the user chooses
    // From here no user can be asked, so the same failure at the next close turns into exit status
    // 1 instead of a question.
    session.end_by_signal();
    const ledger_session::close_report ended = session.save_at_close();
    EXPECT_TRUE(ended.saved.failure);
    EXPECT_FALSE(ended.ask_user);
    EXPECT_EQ(session.exit_status(), 1);
    unblock_saves();
    EXPECT_FALSE(session.save_at_close().saved.failure);
    // The status follows the latest close: one that succeeds takes it from 1 back to 0.
    EXPECT_EQ(session.exit_status(), 0);
}

TEST_F(LedgerSession, ALedgerInUseIsNeitherReadNorWritten) {
    const std::string start = ledger_text(with_balance(777));
    put_file(ledger, start);
    // Holds the lock as long as it lives, so it must be made before the second session and outlast
    // it.
    ledger_session first(ledger);
    ledger_session second(ledger);
    EXPECT_FALSE(second.usable());
    EXPECT_EQ(second.lock_state(), ledger_lock::outcome::in_use);
    // 0 and not 777: the file was not read into the record.
    EXPECT_EQ(second.record().cash_hist[0], 0);
    global_ram after = second.record();
    EXPECT_FALSE(second.post(after, change_of(journal_kind::clear)).posted());
    // With no ledger of its own to write, the close reports no failure, and the text on disk stays
    // the same.
    EXPECT_FALSE(second.save_at_close().saved.failure);
    EXPECT_EQ(slurp(ledger), start);
}

// Two names for one ledger are one ledger: the lock is beside the file the links lead to.
TEST_F(LedgerSession, ALinkedLedgerIsLockedWhereItsFileIs) {
    TORUMEA_POSIX_ONLY("symbolic links");
    const fs::path a = folder / "a";
    const fs::path b = folder / "b";
    fs::create_directories(a);
    fs::create_directories(b);
    put_file(b / "k_cash.dat", ledger_text(with_balance(777)));
    fs::create_symlink(b / "k_cash.dat", a / "k_cash.dat");
    ledger_session through_b(b / "k_cash.dat");
    ASSERT_TRUE(through_b.usable());
    ledger_session through_a(a / "k_cash.dat");
    EXPECT_EQ(through_a.lock_state(), ledger_lock::outcome::in_use);
    EXPECT_EQ(through_a.file(), b / "k_cash.dat");
    // A lock beside the link would let each name have its own, and both sessions would write one
    // file.
    EXPECT_FALSE(fs::exists(a / "k_cash.dat.lock"));
}

// The folder is named once, without its links: re-pointed later, it changes nothing here.
TEST_F(LedgerSession, AFolderLinkRepointedDuringTheRunIsNotFollowed) {
    TORUMEA_POSIX_ONLY("symbolic links");
    const fs::path y2024 = folder / "y2024";
    const fs::path y2025 = folder / "y2025";
    fs::create_directories(y2024);
    fs::create_directories(y2025);
    put_file(y2024 / "k_cash.dat", ledger_text(with_balance(2024)));
    put_file(y2025 / "k_cash.dat", ledger_text(with_balance(2025)));
    // The target is relative, so it is looked up from the folder the link lies in.
    fs::create_directory_symlink("y2024", folder / "current");
    ledger_session session(folder / "current" / "k_cash.dat");
    EXPECT_EQ(session.record().cash_hist[0], 2024);
    // remove takes away the link itself, not the folder it leads to, so y2024 keeps its ledger.
    fs::remove(folder / "current");
    fs::create_directory_symlink("y2025", folder / "current");
    ledger_session second(folder / "current" / "k_cash.dat");
    EXPECT_TRUE(second.usable()); // 2025's own lock
    global_ram after = session.record();
    post_in_out(after, 2100);
    // 2100 less the 2024 on file is the 76 paid in. The path given at the start now leads to
    // y2025, but the posting must land in y2024.
    EXPECT_TRUE(session.post(after, cash_change(true, 76)).posted());
    EXPECT_EQ(slurp(y2024 / "k_cash.dat"), ledger_text(after));
    EXPECT_EQ(slurp(y2025 / "k_cash.dat"), ledger_text(with_balance(2025)));
}

// Not this user's to read: the session does not run on it, and leaves it as it is.
TEST_F(LedgerSession, ALedgerThisUserMayNotReadIsNotUsed) {
    TORUMEA_POSIX_ONLY("a file closed by its mode");
    // Root is not held back by file modes, so the ledger would open and the refusal tested here
    // would not come.
    if (testing::running_as_root()) GTEST_SKIP() << "root reads every file";
    const std::string start = ledger_text(with_balance(777));
    put_file(ledger, start);
    fs::permissions(ledger, fs::perms::none);
    {
        ledger_session session(ledger);
        EXPECT_FALSE(session.usable());
        EXPECT_EQ(session.found().denied, std::errc::permission_denied);
        EXPECT_FALSE(session.save_at_close().saved.failure);
    }
    // The right to read is given back for the check: without it slurp could not open the file and
    // would return an empty text.
    fs::permissions(ledger, fs::perms::owner_read);
    EXPECT_EQ(slurp(ledger), start);
    // The ledger is not set aside under another name either.
    EXPECT_FALSE(fs::exists(folder / "k_cash.dat.unreadable"));
}

} // namespace
} // namespace torumea
