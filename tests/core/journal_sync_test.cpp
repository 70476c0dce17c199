// The journal and the ledger in step: reconciliation at start, postings and undo, refusals
// that leave both files as they were, and a damaged journal kept aside.
#include "core/journal_sync.h"

#include "core/file_rw.h"
#include "core/journal_file.h"
#include "core/journal_link.h"
#include "core/ledger_session.h"
#include "core/posting.h"
#include "core/sqlite_db.h"
#include "core/trade.h"
#include "core/trade_rows.h"
#include "tests/core/journal_rows.h"
#include "tests/core/ledger_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/mount.h>
#include <unistd.h>

namespace torumea {
namespace {

namespace fs = std::filesystem;
using testing::put_file;
using testing::slurp;

global_ram with_balance(std::int32_t balance) {
    global_ram ram = default_ram();
    ram.cash_hist[0] = balance;
    return ram;
}

// A run as the program makes it: the ledger session, the journal joined to it, postings
// through the session.
class JournalSync : public testing::ledger_folder_test {
protected:
    reconciliation start() {
        session.reset();
        session = std::make_unique<ledger_session>(ledger);
        EXPECT_TRUE(session->usable());
        const journal_start started = join_journal(*session);
        link = started.link;
        EXPECT_TRUE(link->book()) << (link->opened().failure ? link->opened().failure->what() : "");
        EXPECT_TRUE(started.reconciled);
        return started.reconciled.value_or(reconciliation::outside_change);
    }
    void stop() {
        session.reset();
        link = nullptr;
    }

    const global_ram& ram() const { return session->record(); }
    journal& book() { return *link->book(); }

    // Deposits to the given balance as the deposit window posts it.
    post_result deposit(std::int32_t balance) {
        global_ram after = ram();
        post_in_out(after, balance);
        cash_figures cash{ram().cash_hist[0], balance};
        return session->post(after, cash_row(true, cash));
    }

    fs::path journal_file() const { return folder / "k_journal.db"; }

    std::unique_ptr<ledger_session> session;
    journal_link* link = nullptr;
};

TEST_F(JournalSync, AFirstRunWithAnOldLedgerOpensTheJournalWithIt) {
    put(ledger_text(with_balance(500000)));
    EXPECT_EQ(start(), reconciliation::opening);
    const std::vector<journal_row> rows = book().rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].kind, journal_kind::opening);
    EXPECT_EQ(rows[0].ledger_text, slurp(ledger));
    EXPECT_EQ(rows[0].cash_after, 500000);
    stop();
    EXPECT_EQ(start(), reconciliation::agreed);
    EXPECT_EQ(book().row_count(), 1);
}

TEST_F(JournalSync, APostingIsARowThenTheLedger) {
    start();
    ASSERT_TRUE(deposit(1000).posted());
    const std::vector<journal_row> rows = book().rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].kind, journal_kind::deposit);
    EXPECT_EQ(rows[1].cash_before, 0);
    EXPECT_EQ(rows[1].cash_after, 1000);
    EXPECT_EQ(rows[1].ledger_text, slurp(ledger));
    EXPECT_TRUE(rows[1].trade_date);
}

TEST_F(JournalSync, ALostLedgerWriteIsRolledForward) {
    start();
    ASSERT_TRUE(deposit(1000).posted());
    const std::string before = slurp(ledger);
    // The next posting's row committed, and the program killed before the ledger's save.
    global_ram after = ram();
    push_history(after.cash_hist, 2500);
    journal_row row = complete_row(testing::full_row(journal_kind::buy), ram(), after);
    book().append(row);
    ASSERT_EQ(slurp(ledger), before);
    stop();
    EXPECT_EQ(start(), reconciliation::rolled_forward);
    EXPECT_EQ(ram().cash_hist[0], 2500);
    EXPECT_EQ(ledger_text(ram()), row.ledger_text);
    EXPECT_EQ(slurp(ledger), row.ledger_text); // written again at once
    EXPECT_EQ(book().row_count(), 3);
}

TEST_F(JournalSync, ALedgerChangedOutsideIsKeptAsARow) {
    start();
    ASSERT_TRUE(deposit(1000).posted());
    ASSERT_TRUE(deposit(2000).posted());
    // Restored from an older copy, or edited by hand.
    stop();
    put(ledger_text(with_balance(777)));
    EXPECT_EQ(start(), reconciliation::outside_change);
    const journal_row last = book().rows().back();
    EXPECT_EQ(last.kind, journal_kind::outside_change);
    EXPECT_EQ(last.ledger_text, ledger_text(with_balance(777)));
    EXPECT_EQ(last.cash_before, 2000);
    EXPECT_EQ(last.cash_after, 777);
    EXPECT_EQ(ram().cash_hist[0], 777); // the ledger as found holds
}

TEST_F(JournalSync, UndoGoesBackToTheOpeningAndNoFurther) {
    put(ledger_text(with_balance(100)));
    start();
    const std::string opening = slurp(ledger);
    ASSERT_TRUE(deposit(1000).posted());
    const std::string after_first = slurp(ledger);
    ASSERT_TRUE(deposit(2000).posted());

    const auto undo = [this] {
        const std::optional<undo_change> change = next_undo_change(book(), ram());
        if (change) {
            EXPECT_TRUE(session->post(change->after, change->row).posted());
        }
        return change;
    };
    std::optional<undo_change> undone = undo();
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->step.target.cash_after, 2000);
    EXPECT_EQ(slurp(ledger), after_first);
    EXPECT_EQ(ram().cash_hist[0], 1000);
    ASSERT_TRUE(undo());
    EXPECT_EQ(slurp(ledger), opening);
    EXPECT_EQ(ram().cash_hist[0], 100);
    EXPECT_FALSE(undo());
    EXPECT_EQ(slurp(ledger), opening);

    const std::vector<journal_row> rows = book().rows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[3].kind, journal_kind::undo);
    EXPECT_EQ(rows[3].undoes, 3);
    EXPECT_EQ(rows[4].undoes, 2);
    EXPECT_EQ(in_effect(rows).size(), 1u);
    stop();
    EXPECT_EQ(start(), reconciliation::agreed);
}

TEST_F(JournalSync, ADamagedJournalIsKeptAsideAndANewOneBegun) {
    put(ledger_text(with_balance(100)));
    for (int run = 0; run < 2; ++run) {
        put_file(journal_file(), "not a database, run " + std::to_string(run));
        put_file(folder / "k_journal.db-wal", "its log");
        EXPECT_EQ(start(), reconciliation::opening);
        const fs::path kept =
            folder / (run == 0 ? "k_journal.db.unreadable" : "k_journal.db.unreadable.1");
        EXPECT_EQ(link->opened().kept_aside, kept);
        EXPECT_EQ(slurp(kept), "not a database, run " + std::to_string(run));
        EXPECT_EQ(slurp(fs::path(kept.string() + "-wal")), "its log");
        EXPECT_EQ(book().row_count(), 1);
        stop();
    }
}

// A journal whose pages fail the check, run on its own thread while the start goes on, is kept
// aside at the next use, and a new one opens with the ledger as it stands.
TEST_F(JournalSync, ADamagedPageFoundByTheCheckIsKeptAside) {
    start();
    for (int i = 1; i <= 60; ++i) ASSERT_TRUE(deposit(i).posted());
    stop();
    {
        sqlite_db db(journal_file(), false);
        db.execute("PRAGMA journal_mode = DELETE");
    }
    std::string bytes = slurp(journal_file());
    for (std::size_t i = 4096 * 3; i < 4096 * 3 + 600; ++i) bytes[i] = '\x5a';
    put_file(journal_file(), bytes);

    global_ram now = with_balance(60);
    journal_link checked(ledger, [&now] { return now; });
    ASSERT_TRUE(checked.unchecked_book()); // opened: the header reads
    journal* book = checked.book();        // the check is in
    ASSERT_TRUE(book);
    EXPECT_EQ(checked.take_kept_aside(), folder / "k_journal.db.unreadable");
    EXPECT_TRUE(checked.take_kept_aside().empty()); // told once
    // As found but for the header's mode, which opening it set again.
    EXPECT_EQ(slurp(folder / "k_journal.db.unreadable").size(), bytes.size());
    EXPECT_FALSE(journal_passes_check(folder / "k_journal.db.unreadable"));
    const std::vector<journal_row> rows = book->rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].kind, journal_kind::opening);
    EXPECT_EQ(rows[0].cash_after, 60);
}

// A link in the place of SQLite's own files is never written through: the journal is kept
// aside with them and a new one begun.
TEST_F(JournalSync, ALinkBesideTheJournalIsNeverFollowed) {
    put(ledger_text(with_balance(100)));
    start();
    ASSERT_TRUE(deposit(1000).posted());
    stop();
    put_file(folder / "victim", "someone else's");
    fs::create_symlink(folder / "victim", folder / "k_journal.db-wal");
    fs::create_symlink(folder / "victim", folder / "k_journal.db-shm");
    EXPECT_EQ(start(), reconciliation::opening);
    EXPECT_EQ(link->opened().kept_aside, folder / "k_journal.db.unreadable");
    ASSERT_TRUE(deposit(2000).posted());
    stop();
    EXPECT_EQ(slurp(folder / "victim"), "someone else's");
    EXPECT_FALSE(fs::is_symlink(folder / "k_journal.db-wal"));
    EXPECT_FALSE(fs::is_symlink(folder / "k_journal.db-shm"));
}

// Another program holding the journal: the posting waits a moment, then is refused.
TEST_F(JournalSync, ALockedJournalRefusesThePosting) {
    start();
    const std::string ledger_before = slurp(ledger);
    sqlite_db other(journal_file(), false);
    other.execute("BEGIN EXCLUSIVE");
    const post_result result = deposit(5);
    ASSERT_FALSE(result.posted());
    EXPECT_EQ(result.refused->code(), std::errc::device_or_resource_busy);
    EXPECT_EQ(slurp(ledger), ledger_before);
    other.execute("ROLLBACK");
    EXPECT_TRUE(deposit(5).posted());
}

// Both files exactly as they were after a refused posting.
class JournalRefusal : public JournalSync {
protected:
    void expect_refused_and_unchanged() {
        const std::string ledger_before = slurp(ledger);
        const global_ram ram_before = ram();
        const std::vector<journal_row> rows_before = link->unchecked_book()->rows();
        const post_result result = deposit(999);
        ASSERT_FALSE(result.posted());
        EXPECT_EQ(result.refused->step, file_step::write_journal);
        EXPECT_EQ(ledger_text(ram()), ledger_text(ram_before));
        EXPECT_EQ(slurp(ledger), ledger_before);
        stop();
        // Reading needs no room and no write permission: the rows as they were.
        journal reread(journal_file());
        EXPECT_EQ(reread.rows().size(), rows_before.size());
    }
};

TEST_F(JournalRefusal, AReadOnlyFolder) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    start();
    ASSERT_TRUE(deposit(1000).posted());
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    expect_refused_and_unchanged();
}

TEST_F(JournalRefusal, AReadOnlyJournal) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only files";
    start();
    ASSERT_TRUE(deposit(1000).posted());
    stop();
    fs::permissions(journal_file(), fs::perms::owner_read);
    start();
    expect_refused_and_unchanged();
}

TEST_F(JournalRefusal, AFullDisk) {
    const fs::path mount_point = folder / "small";
    fs::create_directories(mount_point);
    if (::mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=4m") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    struct unmount {
        fs::path at;
        ~unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount_at_end{mount_point};
    ledger = mount_point / "k_cash.dat";
    folder = mount_point;
    start();
    ASSERT_TRUE(deposit(1000).posted());
    {
        std::ofstream filler(mount_point / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), block.size())) {
        }
    }
    expect_refused_and_unchanged();
    fs::remove(mount_point / "filler");
    start();
    EXPECT_TRUE(deposit(1000).posted());
    folder = mount_point.parent_path();
}

} // namespace
} // namespace torumea
