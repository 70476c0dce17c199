// The journal and the ledger in step: reconciliation at start, postings and undo, refusals
// that leave both files as they were, and a damaged journal kept aside.
#include "core/session/journal_sync.h"

#include "core/journal/journal_file.h"
#include "core/journal/sqlite_db.h"
#include "core/ledger/file_rw.h"
#include "core/ledger/ledger_paths.h"
#include "core/session/journal_link.h"
#include "core/session/ledger_session.h"
#include "core/trades/posting.h"
#include "core/trades/trade.h"
#include "core/trades/trade_command.h"
#include "core/trades/trade_rows.h"
#include "tests/core/journal_rows.h"
#include "tests/core/ledger_folder.h"
#include "tests/core/system_facts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#ifdef __linux__
#include <sys/mount.h>
#endif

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
        started = join_journal(*session);
        link = started.link;
        EXPECT_TRUE(link->book()) << (link->opened().failure ? link->opened().failure->what() : "");
        EXPECT_TRUE(started.reconciled);
        return started.reconciled.value_or(reconciliation::outside_change);
    }
    void stop() {
        session.reset();
        link = nullptr;
    }
    // The close as the main window makes it: the last save, then the end.
    void close() {
        EXPECT_FALSE(session->save_at_close().saved.failure);
        stop();
    }
    // A folder in the temporary file's place makes every save fail.
    void block_saves() const { fs::create_directories(temporary_path(ledger) / "inside"); }
    void unblock_saves() const { fs::remove_all(temporary_path(ledger)); }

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
    journal_start started;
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

// Postings the journal took while every save of the ledger failed are the truth at the next
// start, whether the run was killed or quit without saving: the ledger is rolled forward.
// A withheld account's loss after a gain, posted through the session: the 4,173 withheld at the
// gain comes back into the ledger's cash, its accumulated tax stays the no-account postings',
// and the rows keep the account and its tax mode.
TEST_F(JournalSync, AWithheldAccountsRefundReachesTheLedgersCash) {
    put(ledger_text(with_balance(100)));
    start();
    account broker;
    broker.name = "A証券 特定";
    broker.kind = account_kind::specified_withheld;
    const std::int64_t id = book().add_account(broker);
    const record_post post = [&](const global_ram& after, const journal_row& what) {
        return session->post(after, what).posted();
    };
    const auto sell_for = [&](std::int64_t gain) {
        const sell_figures plain = eval_sell(ram(), {1, 1, 0, 0, 0}, 1000, 1000, 0);
        buy_figures position{};
        position.total = plain.amount - plain.commission - plain.consumption_tax -
                         static_cast<std::int32_t>(gain);
        const band_facts band{"7203", "", std::chrono::year(2025) / 5 / 1,
                              std::chrono::year(2025) / 5 / 7, id};
        const trade_command sale =
            sale_command{ram().cash_hist[0], position, 1000, 1000, order_kind::market, band};
        return post_trade(ram(), with_account_context(sale, book().rows(), book().accounts()),
                          post);
    };
    const std::int32_t total_tax = ram().total_tax;
    ASSERT_EQ(sell_for(20548), trade_outcome::posted);
    ASSERT_EQ(sell_for(-30000), trade_outcome::posted);
    const journal_row refund = book().rows().back();
    EXPECT_EQ(refund.account, id);
    EXPECT_EQ(refund.tax_sw, 0);
    EXPECT_EQ(refund.transfer_tax, -4173);
    EXPECT_EQ(refund.cash_after - refund.cash_before,
              refund.amount - refund.commission - refund.consumption_tax + 4173);
    EXPECT_EQ(ram().cash_hist[0], refund.cash_after);
    EXPECT_EQ(ram().total_tax, total_tax);
    close();
    EXPECT_EQ(start(), reconciliation::agreed);
    EXPECT_EQ(ram().cash_hist[0], refund.cash_after);
}

TEST_F(JournalSync, PostingsWhoseSavesFailedAreRolledForward) {
    for (const bool quit_without_saving : {false, true}) {
        SCOPED_TRACE(quit_without_saving);
        stop(); // Windows removes no file a run holds open
        fs::remove_all(folder);
        fs::create_directories(folder);
        put(ledger_text(with_balance(100)));
        start();
        ASSERT_TRUE(deposit(1000).posted());
        close();
        start();
        const std::string saved = slurp(ledger);
        block_saves();
        for (const std::int32_t balance : {2000, 3000, 4000}) {
            const post_result result = deposit(balance);
            ASSERT_TRUE(result.posted());
            EXPECT_TRUE(result.saved.failure);
        }
        if (quit_without_saving) {
            EXPECT_TRUE(session->save_at_close().saved.failure);
        }
        stop();
        unblock_saves();
        ASSERT_EQ(slurp(ledger), saved);
        EXPECT_EQ(start(), reconciliation::rolled_forward);
        EXPECT_EQ(ram().cash_hist[0], 4000);
        EXPECT_EQ(slurp(ledger), book().rows().back().ledger_text);
        EXPECT_EQ(book().rows().back().kind, journal_kind::deposit);
    }
}

// k_cash.dat.bak copied back after a clean close is the user's choice, even when it is the
// journal's row before the last: kept as an outside change, never rolled forward.
TEST_F(JournalSync, ABackupPutBackAfterACleanCloseIsKept) {
    put(ledger_text(with_balance(100)));
    start();
    close();
    start();
    ASSERT_TRUE(deposit(1000).posted());
    close();
    const std::string backup = slurp(backup_path(ledger));
    ASSERT_EQ(backup, ledger_text(with_balance(100)));
    put(backup);
    EXPECT_EQ(start(), reconciliation::outside_change);
    EXPECT_EQ(ram().cash_hist[0], 100);
    EXPECT_EQ(slurp(ledger), backup);
    const journal_row last = book().rows().back();
    EXPECT_EQ(last.kind, journal_kind::outside_change);
    EXPECT_EQ(last.cash_before, 1000);
    EXPECT_EQ(last.cash_after, 100);
}

// A ledger missing or damaged beside a journal is the journal's last row again, not defaults.
TEST_F(JournalSync, AMissingOrDamagedLedgerIsRestoredFromTheJournal) {
    for (const char* found : {"missing", "damaged", "short"}) {
        SCOPED_TRACE(found);
        stop(); // Windows removes no file a run holds open
        fs::remove_all(folder);
        fs::create_directories(folder);
        put(ledger_text(with_balance(100)));
        start();
        ASSERT_TRUE(deposit(1000000).posted());
        const std::string last = slurp(ledger);
        close();
        if (std::string(found) == "missing")
            fs::remove(ledger);
        else if (std::string(found) == "damaged")
            put(last.substr(0, last.find("\r\n", 0)) + "x" + last.substr(last.find("\r\n", 0)));
        else
            put("1\r\n2\r\n");
        EXPECT_EQ(start(), reconciliation::restored);
        EXPECT_EQ(ram().cash_hist[0], 1000000);
        EXPECT_EQ(slurp(ledger), last);
        EXPECT_EQ(book().rows().back().kind, journal_kind::deposit);
    }
}

// The outside change start-up could not record (another program held the journal) comes
// before the next posting: until then postings are refused, and undo returns to it.
TEST_F(JournalSync, AnOutsideChangeNotRecordedAtStartComesFirst) {
    put(ledger_text(with_balance(100)));
    start();
    ASSERT_TRUE(deposit(1000).posted());
    close();
    put(ledger_text(with_balance(777)));
    auto other = std::make_unique<sqlite_db>(journal_file(), false);
    other->execute("BEGIN EXCLUSIVE");
    session = std::make_unique<ledger_session>(ledger);
    const journal_start started = join_journal(*session);
    link = started.link;
    ASSERT_TRUE(started.reconcile_failure);
    EXPECT_FALSE(deposit(5000).posted());
    other->execute("ROLLBACK");
    other.reset();
    ASSERT_TRUE(deposit(5000).posted());
    const std::vector<journal_row> rows = book().rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2].kind, journal_kind::outside_change);
    EXPECT_EQ(rows[2].cash_after, 777);
    EXPECT_EQ(rows[3].cash_before, 777);
    const std::optional<undo_change> change = next_undo_change(book(), ram());
    ASSERT_TRUE(change);
    EXPECT_EQ(change->after.cash_hist[0], 777);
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
    // Rows enough for several leaves, the ledger's text kept whole in few of them.
    for (int i = 1; i <= 240; ++i) ASSERT_TRUE(deposit(i).posted());
    stop();
    std::size_t rows_page = 0; // a leaf of the rows amid the others, wherever the steps put it
    {
        sqlite_db db(journal_file(), false);
        db.execute("PRAGMA journal_mode = DELETE");
        rows_page = static_cast<std::size_t>(
            db.integer("SELECT pageno FROM dbstat WHERE name = 'entries' AND pagetype = "
                       "'leaf' ORDER BY pageno LIMIT 1 OFFSET 2"));
    }
    std::string bytes = slurp(journal_file());
    const std::size_t at = 4096 * (rows_page - 1);
    for (std::size_t i = at; i < at + 600; ++i) bytes[i] = '\x5a';
    put_file(journal_file(), bytes);

    global_ram now = with_balance(240);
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
    EXPECT_EQ(rows[0].cash_after, 240);
}

// A link, a FIFO or a folder in the place of SQLite's own files is never written through and
// costs the journal nothing: only that file is set aside.
TEST_F(JournalSync, ASideFileThatIsNoFileIsSetAsideAndTheJournalKept) {
    const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> cases = {
#ifndef _WIN32 // no FIFOs and no symbolic links on Windows
        {"link", [this](const fs::path& at) { fs::create_symlink(folder / "victim", at); }},
        {"fifo", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
#endif
        {"folder", [](const fs::path& at) { fs::create_directories(at / "inside"); }},
    };
    for (const auto& [label, make] : cases) {
        SCOPED_TRACE(label);
        fs::remove_all(folder);
        fs::create_directories(folder);
        put(ledger_text(with_balance(100)));
        start();
        ASSERT_TRUE(deposit(1000).posted());
        close();
        put_file(folder / "victim", "someone else's");
        make(folder / "k_journal.db-wal");
        make(folder / "k_journal.db-shm");
        EXPECT_EQ(start(), reconciliation::agreed);
        EXPECT_TRUE(link->opened().kept_aside.empty());
        EXPECT_EQ(link->opened().side_files_kept,
                  (std::vector<fs::path>{folder / "k_journal.db-wal.unreadable",
                                         folder / "k_journal.db-shm.unreadable"}));
        EXPECT_EQ(book().row_count(), 2);
        ASSERT_TRUE(deposit(2000).posted());
        stop();
        EXPECT_EQ(slurp(folder / "victim"), "someone else's");
        const fs::file_status log = fs::symlink_status(folder / "k_journal.db-wal");
        EXPECT_TRUE(!fs::exists(log) || fs::is_regular_file(log));
    }
}

// A log left without its journal (the journal deleted, or a kill between the renames that
// keep a damaged one aside) still holds rows: it is kept, never discarded.
TEST_F(JournalSync, ALogWithoutItsJournalIsKept) {
    put(ledger_text(with_balance(100)));
    start();
    for (int i = 1; i <= 45; ++i) ASSERT_TRUE(deposit(i * 1000).posted());
    // A copy of the log as the open journal holds it, the journal then gone.
    const std::string log = slurp(folder / "k_journal.db-wal");
    ASSERT_FALSE(log.empty());
    stop();
    fs::remove(journal_file());
    put_file(folder / "k_journal.db-wal", log);
    EXPECT_EQ(start(), reconciliation::opening);
    EXPECT_EQ(link->opened().side_files_kept,
              std::vector<fs::path>{folder / "k_journal.db-wal.unreadable"});
    EXPECT_EQ(slurp(folder / "k_journal.db-wal.unreadable"), log);
}

// The journal removed or replaced while the program runs (an export written over it, a copy
// put in its place): the next posting writes the open journal back first, the history whole,
// and keeps what had replaced it.
TEST_F(JournalSync, AJournalReplacedDuringTheRunIsWrittenBack) {
    TORUMEA_POSIX_ONLY("an open file removed or replaced");
    for (const bool replaced : {true, false}) {
        SCOPED_TRACE(replaced);
        fs::remove_all(folder);
        fs::create_directories(folder);
        start();
        for (int i = 1; i <= 3; ++i) ASSERT_TRUE(deposit(i * 1000).posted());
        if (replaced) {
            put_file(folder / "export.tmp", "a CSV file");
            fs::rename(folder / "export.tmp", journal_file());
        } else {
            fs::remove(journal_file());
        }
        ASSERT_TRUE(deposit(9000).posted());
        const std::optional<fs::path> kept = link->take_put_back();
        ASSERT_TRUE(kept);
        EXPECT_EQ(*kept, replaced ? folder / "k_journal.db.changed" : fs::path());
        if (replaced) {
            EXPECT_EQ(slurp(*kept), "a CSV file");
        }
        ASSERT_TRUE(deposit(10000).posted());
        EXPECT_FALSE(link->take_put_back());
        stop();
        EXPECT_EQ(journal(journal_file()).row_count(), 6);
        EXPECT_EQ(start(), reconciliation::agreed);
        EXPECT_EQ(book().rows().back().cash_after, 10000);
        stop();
    }
}

#ifdef _WIN32
// Windows keeps the open journal from being removed or replaced (SQLite shares no deletion of
// it): another program's attempt fails, and the history goes on whole.
TEST_F(JournalSync, TheOpenJournalIsNeitherRemovedNorReplaced) {
    start();
    ASSERT_TRUE(deposit(1000).posted());
    put_file(folder / "export.tmp", "a CSV file");
    std::error_code error;
    fs::rename(folder / "export.tmp", journal_file(), error);
    EXPECT_TRUE(error);
    EXPECT_FALSE(fs::remove(journal_file(), error));
    EXPECT_TRUE(error);
    ASSERT_TRUE(deposit(2000).posted());
    EXPECT_FALSE(link->take_put_back());
    stop();
    EXPECT_EQ(journal(journal_file()).row_count(), 3);
    EXPECT_EQ(slurp(folder / "export.tmp"), "a CSV file");
}
#endif

// A journal copied in from another ledger's folder never joins this ledger's history: it is
// kept aside and a new one begun. A copy of the whole folder is the same ledger still.
TEST_F(JournalSync, AJournalOfAnotherLedgerIsKeptAside) {
    const fs::path mine = folder;
    const fs::path other = folder / "other";
    fs::create_directories(other);
    for (const auto& [at, balance] : {std::pair{other, 5000}, std::pair{mine, 100}}) {
        folder = at;
        ledger = at / "k_cash.dat";
        put(ledger_text(with_balance(balance)));
        start();
        ASSERT_TRUE(deposit(balance * 2).posted());
        close();
    }
    // Written over in place (copy_file cannot overwrite with MinGW's library).
    put_file(mine / "k_journal.db", slurp(other / "k_journal.db"));
    EXPECT_EQ(start(), reconciliation::opening);
    EXPECT_EQ(started.foreign_kept, mine / "k_journal.db.foreign");
    EXPECT_EQ(journal(mine / "k_journal.db.foreign").row_count(), 2);
    ASSERT_EQ(book().row_count(), 1);
    EXPECT_EQ(book().rows().front().cash_after, 200);
    EXPECT_FALSE(next_undo_change(book(), ram()));
    close();
    EXPECT_EQ(start(), reconciliation::agreed);
    EXPECT_TRUE(started.foreign_kept.empty());
    close();

    const fs::path copy = mine.parent_path() / (mine.filename().string() + "-copy");
    fs::remove_all(copy);
    fs::copy(mine, copy, fs::copy_options::recursive);
    folder = copy;
    ledger = copy / "k_cash.dat";
    EXPECT_EQ(start(), reconciliation::agreed);
    EXPECT_TRUE(started.foreign_kept.empty());
    stop();
    fs::remove_all(copy);
    folder = mine;
}

// A clean close leaves the journal's file whole without its log, and a consistent copy of it
// beside: a backup of the folder, or of the file alone, misses no row.
TEST_F(JournalSync, ACleanCloseCheckpointsAndKeepsACopy) {
    start();
    for (int i = 1; i <= 20; ++i) ASSERT_TRUE(deposit(i * 100).posted());
    EXPECT_GT(fs::file_size(folder / "k_journal.db-wal"), 0u);
    EXPECT_FALSE(session->save_at_close().saved.failure);
    EXPECT_EQ(fs::file_size(folder / "k_journal.db-wal"), 0u);
    const fs::path copy = folder / "k_journal.db.copy";
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_FALSE(fs::exists(folder / "k_journal.db.copy.tmp"));
    EXPECT_TRUE(journal_passes_check(copy));
    {
        // The file alone, as a backup of it alone would take it.
        const fs::path alone = folder / "alone.db";
        fs::copy_file(journal_file(), alone);
        EXPECT_EQ(journal(alone).row_count(), 21);
    }
    EXPECT_EQ(journal(copy).rows().back().ledger_text, slurp(ledger));
    stop();
}

// An export never goes over the ledger, the journal or a file named after them.
TEST(ProgramsOwnFiles, AreKnownByNameInTheLedgersFolder) {
    const fs::path folder = fs::temp_directory_path();
    EXPECT_TRUE(is_programs_own_file(folder / "k_journal.db", folder));
    EXPECT_TRUE(is_programs_own_file(folder / "k_journal.db-wal", folder));
    EXPECT_TRUE(is_programs_own_file(folder / "k_cash.dat", folder));
    EXPECT_TRUE(is_programs_own_file(folder / "k_cash.dat.bak", folder));
    EXPECT_TRUE(is_programs_own_file(folder / "." / "k_journal.db", folder / "."));
    EXPECT_FALSE(is_programs_own_file(folder / "履歴.csv", folder));
    EXPECT_FALSE(is_programs_own_file(folder / "sub" / "k_journal.db", folder));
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
    TORUMEA_POSIX_ONLY("a folder closed by its mode");
    if (testing::running_as_root()) GTEST_SKIP() << "root writes into read-only folders";
    start();
    ASSERT_TRUE(deposit(1000).posted());
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    expect_refused_and_unchanged();
}

TEST_F(JournalRefusal, AReadOnlyJournal) {
    TORUMEA_POSIX_ONLY("a file closed by its mode");
    if (testing::running_as_root()) GTEST_SKIP() << "root writes into read-only files";
    start();
    ASSERT_TRUE(deposit(1000).posted());
    stop();
    fs::permissions(journal_file(), fs::perms::owner_read);
    start();
    expect_refused_and_unchanged();
}

#ifdef __linux__ // a tmpfs of its own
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
#endif

} // namespace
} // namespace torumea
