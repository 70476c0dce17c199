// The journal and the ledger in step: reconciliation at start, postings and undo, refusals
// that leave both files as they were, and a damaged journal kept aside.
#include "core/journal_sync.h"

#include "core/file_rw.h"
#include "core/journal_file.h"
#include "core/journal_link.h"
#include "core/sqlite_db.h"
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

class JournalSync : public testing::ledger_folder_test {
protected:
    // A run's start: the ledger read, the journal opened and held against it.
    reconciliation start() {
        file_read_result read;
        ram = global_ram{};
        store = open_ledger(ram, ledger, read);
        opened = open_journal(store.file);
        EXPECT_TRUE(opened.book) << (opened.failure ? opened.failure->what() : "");
        return reconcile(*opened.book, ram);
    }

    // Deposits to the given balance as the deposit window posts it.
    void deposit(std::int32_t balance) {
        global_ram after = ram;
        after.cash_hist[0] = 0;
        push_history(after.cash_hist, balance);
        journal_row row;
        row.kind = journal_kind::deposit;
        post_to_journal(*opened.book, store, row, ram, after);
        ram = after;
    }

    fs::path journal_file() const { return folder / "k_journal.db"; }

    global_ram ram{};
    ledger_store store;
    opened_journal opened;
};

TEST_F(JournalSync, AFirstRunWithAnOldLedgerOpensTheJournalWithIt) {
    put(ledger_text(with_balance(500000)));
    EXPECT_EQ(start(), reconciliation::opening);
    const std::vector<journal_row> rows = opened.book->rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].kind, journal_kind::opening);
    EXPECT_EQ(rows[0].ledger_text, slurp(ledger));
    EXPECT_EQ(rows[0].cash_after, 500000);
    opened = {};
    EXPECT_EQ(start(), reconciliation::agreed);
    EXPECT_EQ(opened.book->row_count(), 1);
}

TEST_F(JournalSync, APostingIsARowThenTheLedger) {
    start();
    deposit(1000);
    const std::vector<journal_row> rows = opened.book->rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].kind, journal_kind::deposit);
    EXPECT_EQ(rows[1].cash_before, 0);
    EXPECT_EQ(rows[1].cash_after, 1000);
    EXPECT_EQ(rows[1].ledger_text, slurp(ledger));
    EXPECT_TRUE(rows[1].trade_date);
}

TEST_F(JournalSync, ALostLedgerWriteIsRolledForward) {
    start();
    deposit(1000);
    const std::string before = slurp(ledger);
    // The next posting's row committed, and the program killed before the ledger's save.
    global_ram after = ram;
    push_history(after.cash_hist, 2500);
    journal_row row = ledger_row(testing::full_row(journal_kind::buy), ram, after);
    opened.book->append(row);
    ASSERT_EQ(slurp(ledger), before);
    opened = {};
    EXPECT_EQ(start(), reconciliation::rolled_forward);
    EXPECT_EQ(ram.cash_hist[0], 2500);
    EXPECT_EQ(ledger_text(ram), row.ledger_text);
    EXPECT_EQ(opened.book->row_count(), 3);
}

TEST_F(JournalSync, ALedgerChangedOutsideIsKeptAsARow) {
    start();
    deposit(1000);
    deposit(2000);
    // Restored from an older copy, or edited by hand.
    put(ledger_text(with_balance(777)));
    EXPECT_EQ(start(), reconciliation::outside_change);
    const journal_row last = opened.book->rows().back();
    EXPECT_EQ(last.kind, journal_kind::outside_change);
    EXPECT_EQ(last.ledger_text, ledger_text(with_balance(777)));
    EXPECT_EQ(last.cash_before, 2000);
    EXPECT_EQ(last.cash_after, 777);
    EXPECT_EQ(ram.cash_hist[0], 777); // the ledger as found holds
}

TEST_F(JournalSync, UndoGoesBackToTheOpeningAndNoFurther) {
    put(ledger_text(with_balance(100)));
    start();
    const std::string opening = slurp(ledger);
    deposit(1000);
    const std::string after_first = slurp(ledger);
    deposit(2000);

    std::optional<undo_done> undone = undo_last(*opened.book, store, ram);
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->step.target.cash_after, 2000);
    EXPECT_EQ(slurp(ledger), after_first);
    EXPECT_EQ(ram.cash_hist[0], 1000);
    ASSERT_TRUE(undo_last(*opened.book, store, ram));
    EXPECT_EQ(slurp(ledger), opening);
    EXPECT_EQ(ram.cash_hist[0], 100);
    EXPECT_FALSE(undo_last(*opened.book, store, ram));
    EXPECT_EQ(slurp(ledger), opening);

    const std::vector<journal_row> rows = opened.book->rows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[3].kind, journal_kind::undo);
    EXPECT_EQ(rows[3].undoes, 3);
    EXPECT_EQ(rows[4].undoes, 2);
    EXPECT_EQ(in_effect(rows).size(), 1u);
    opened = {};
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
        EXPECT_EQ(opened.kept_aside, kept);
        EXPECT_EQ(slurp(kept), "not a database, run " + std::to_string(run));
        EXPECT_EQ(slurp(fs::path(kept.string() + "-wal")), "its log");
        EXPECT_EQ(opened.book->row_count(), 1);
        opened = {};
    }
}

// A journal whose pages fail the check, run on its own thread while the start goes on, is kept
// aside at the next use, and a new one opens with the ledger as it stands.
TEST_F(JournalSync, ADamagedPageFoundByTheCheckIsKeptAside) {
    start();
    for (int i = 1; i <= 60; ++i) deposit(i);
    opened = {};
    {
        sqlite_db db(journal_file(), false);
        db.execute("PRAGMA journal_mode = DELETE");
    }
    std::string bytes = slurp(journal_file());
    for (std::size_t i = 4096 * 3; i < 4096 * 3 + 600; ++i) bytes[i] = '\x5a';
    put_file(journal_file(), bytes);

    file_read_result read;
    ram = global_ram{};
    store = open_ledger(ram, ledger, read);
    journal_link link(store.file, [this] { return ram; });
    ASSERT_TRUE(link.unchecked_book()); // opened: the header reads
    journal* book = link.book();        // the check is in
    ASSERT_TRUE(book);
    EXPECT_EQ(link.take_kept_aside(), folder / "k_journal.db.unreadable");
    EXPECT_TRUE(link.take_kept_aside().empty()); // told once
    // As found but for the header's mode, which opening it set again.
    EXPECT_EQ(slurp(folder / "k_journal.db.unreadable").size(), bytes.size());
    EXPECT_FALSE(journal_passes_check(folder / "k_journal.db.unreadable"));
    const std::vector<journal_row> rows = book->rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].kind, journal_kind::opening);
    EXPECT_EQ(rows[0].cash_after, 60);
}

// Both files exactly as they were after a refused posting.
class JournalRefusal : public JournalSync {
protected:
    void expect_refused_and_unchanged() {
        const std::string ledger_before = slurp(ledger);
        const std::size_t rows_before = opened.book->rows().size();
        const global_ram ram_before = ram;
        try {
            deposit(999);
            ADD_FAILURE() << "posted";
        } catch (const journal_error&) {
        } catch (const file_error&) {
        }
        ram = ram_before;
        EXPECT_EQ(slurp(ledger), ledger_before);
        opened = {};
        // Reading needs no room and no write permission: the rows as they were.
        opened.book.emplace(journal_file());
        EXPECT_EQ(opened.book->rows().size(), rows_before);
    }
};

TEST_F(JournalRefusal, AReadOnlyFolder) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    start();
    deposit(1000);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    expect_refused_and_unchanged();
}

TEST_F(JournalRefusal, AReadOnlyJournal) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only files";
    start();
    deposit(1000);
    opened = {};
    fs::permissions(journal_file(), fs::perms::owner_read);
    start();
    expect_refused_and_unchanged();
}

TEST_F(JournalRefusal, AFullDisk) {
    const fs::path mount_point = folder / "small";
    fs::create_directories(mount_point);
    if (::mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    struct unmount {
        fs::path at;
        ~unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount_at_end{mount_point};
    ledger = mount_point / "k_cash.dat";
    folder = mount_point;
    start();
    deposit(1000);
    {
        std::ofstream filler(mount_point / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), block.size())) {
        }
    }
    expect_refused_and_unchanged();
    fs::remove(mount_point / "filler");
    opened = {};
    start();
    deposit(1000);
    folder = mount_point.parent_path();
}

} // namespace
} // namespace torumea
