// The journal's store: rows of every kind kept whole, the facts per security and the boxes
// per year, the file's identity and permissions, migration, damage and the history's pages.
#include "core/journal/journal.h"

#include "core/journal/journal_file.h"
#include "core/journal/journal_schema.h"
#include "core/journal/sqlite_db.h"
#include "tests/core/journal_rows.h"
#include "tests/core/ledger_folder.h"
#include "tests/core/old_journal.h"
#include "tests/core/system_facts.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace torumea {
namespace {

namespace fs = std::filesystem;
using testing::put_file;
using testing::slurp;

// Tests the journal against real files: each test makes its file in the fixture's folder, drives
// it through the journal class, and then often reopens it or looks at it through a plain sqlite_db
// connection. Inner scopes matter throughout, because closing a connection is what shows that data
// was committed and what lets the next step read or rewrite the file. Two parameterized suites
// build on the same fixture, one running over row kinds and one over ways to spoil a file. The
// migration tests start from files of older schema versions and expect the present version
// together with the old rows.
class Journal : public testing::ledger_folder_test {
protected:
    // Must be the same path that journal_path gives for the fixture's ledger: the permission tests
    // open the journal through that function and then look at the file through this one.
    fs::path file() const { return folder / "k_journal.db"; }
};

class JournalKinds : public Journal, public ::testing::WithParamInterface<journal_kind> {};

TEST_P(JournalKinds, ARowComesBackWhole) {
    journal_row row = testing::full_row(GetParam());
    {
        // The scope closes the journal before the file is opened again below, so the rows compared
        // there come from the disk.
        journal book(file());
        EXPECT_EQ(book.append(row), 1);
        journal_row second = testing::full_row(journal_kind::deposit);
        EXPECT_EQ(book.append(second), 2);
    }
    journal book(file()); // reopened: committed, not only cached
    const std::vector<journal_row> rows = book.rows();
    ASSERT_EQ(rows.size(), 2u);
    testing::expect_same(rows[0], row);
    EXPECT_EQ(rows[0].seq, 1);
    EXPECT_EQ(rows[1].seq, 2);
}

// Undo rows are not in this list: the row under test is the first of an empty journal, so an undo
// would have no earlier row to name. They have their own test below.
INSTANTIATE_TEST_SUITE_P(EveryKind, JournalKinds,
                         ::testing::Values(journal_kind::opening, journal_kind::deposit,
                                           journal_kind::withdrawal, journal_kind::buy,
                                           journal_kind::sell, journal_kind::clear,
                                           journal_kind::settings, journal_kind::outside_change,
                                           journal_kind::split, journal_kind::transfer,
                                           journal_kind::dividend));

TEST_F(Journal, AnUndoRowNamesARowThatExists) {
    journal book(file());
    journal_row buy = testing::full_row(journal_kind::buy);
    book.append(buy);
    journal_row undo = testing::undo_of(1);
    book.append(undo);
    EXPECT_EQ(book.rows().back().undoes, 1);
    // Only seqs 1 and 2 exist, so an undo of 99 has to throw. The count of 2 afterwards shows that
    // the refused row left nothing behind.
    journal_row dangling = testing::undo_of(99);
    EXPECT_THROW(book.append(dangling), journal_error);
    EXPECT_EQ(book.row_count(), 2);
}

TEST_F(Journal, RowsWithoutLedgersAreTheRowsButTheirLedgerText) {
    journal book(file());
    for (journal_kind kind : {journal_kind::buy, journal_kind::sell, journal_kind::split}) {
        journal_row row = testing::full_row(kind);
        book.append(row);
    }
    const std::vector<journal_row> whole = book.rows();
    const std::vector<journal_row> lean = book.rows_without_ledgers();
    ASSERT_EQ(lean.size(), whole.size());
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // Without this the check on the lean row could pass for nothing, since a row that never
        // had a ledger text also comes back with an empty one.
        ASSERT_FALSE(whole[i].ledger_text.empty());
        EXPECT_TRUE(lean[i].ledger_text.empty());
        EXPECT_EQ(lean[i].seq, whole[i].seq);
        EXPECT_EQ(lean[i].kind, whole[i].kind);
        EXPECT_EQ(lean[i].trade_date, whole[i].trade_date);
        EXPECT_EQ(lean[i].code, whole[i].code);
        EXPECT_EQ(lean[i].shares, whole[i].shares);
        EXPECT_EQ(lean[i].amount, whole[i].amount);
        EXPECT_EQ(lean[i].position_cost, whole[i].position_cost);
        EXPECT_EQ(lean[i].split_to, whole[i].split_to);
        EXPECT_EQ(lean[i].cash_after, whole[i].cash_after);
    }
}

#ifndef _WIN32 // a file's mode and the umask
TEST_F(Journal, TheFileIsOursInWriteAheadModeWithItsLedgersPermissions) {
    // With a mask of 0 the mode seen below is the one the files were really given; a strict mask
    // such as 077 would hide a file created too open. The mask belongs to the whole process, so it
    // is put back before the test ends.
    const mode_t old_mask = ::umask(0);
    put(std::string(66 * 3, 'x'));
    // Owner read and write plus group read is 0640, the mode that the journal's files are expected
    // to take over from the ledger.
    fs::permissions(ledger, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    {
        journal book(journal_path(ledger), ledger);
        EXPECT_EQ(book.mode(), "wal");
        EXPECT_TRUE(book.began_empty());
        journal_row row = testing::full_row(journal_kind::deposit);
        book.append(row);
        // SQLite keeps the -wal and -shm files beside the database while it is in use and normally
        // removes them when the last connection closes, so they are checked inside the scope,
        // after a row has been written.
        for (const char* name : {"k_journal.db", "k_journal.db-wal", "k_journal.db-shm"}) {
            struct stat info {};
            ASSERT_EQ(::stat((folder / name).c_str(), &info), 0) << name;
            // st_mode also holds the file's type; masking with 0777 leaves the permission bits
            // alone.
            EXPECT_EQ(info.st_mode & 0777, 0640u) << name;
        }
        // A second journal on the same file while the first is still open: it finds the schema and
        // the row already there, so it did not begin empty.
        EXPECT_FALSE(journal(file()).began_empty());
    }
    ::umask(old_mask);
    // The second argument is true in these tests where the file has yet to be made, and false
    // where it already exists, as here.
    sqlite_db db(file(), false);
    EXPECT_EQ(db.integer("PRAGMA application_id"), journal_application_id);
    EXPECT_EQ(db.integer("PRAGMA user_version"), journal_schema_version);
}

// Nothing is put at the ledger's path here, so there is no mode to take over and the journal falls
// back to 0600, for the owner alone.
TEST_F(Journal, WithoutALedgerTheJournalIsPrivate) {
    const mode_t old_mask = ::umask(0);
    { journal book(journal_path(ledger), ledger); }
    ::umask(old_mask);
    struct stat info {};
    ASSERT_EQ(::stat(file().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}
#endif

// SQLite takes names in UTF-8 on every system: a folder named in Japanese holds the journal in
// write-ahead mode under that very name, and no other name is made beside it.
TEST_F(Journal, AFolderNamedInJapaneseHoldsTheJournalInWriteAheadMode) {
    // The u8 prefix makes the path from UTF-8 whatever the system's own code page is. The name
    // also has a full-width space and full-width digits, which a narrow conversion could lose.
    const fs::path inside = folder / fs::path(u8"取引の記録 ２０２４");
    fs::create_directories(inside);
    {
        journal book(inside / "k_journal.db");
        EXPECT_EQ(book.mode(), "wal");
        journal_row row = testing::full_row(journal_kind::deposit);
        book.append(row);
        EXPECT_TRUE(fs::is_regular_file(inside / "k_journal.db-wal"));
        EXPECT_TRUE(fs::is_regular_file(inside / "k_journal.db-shm"));
    }
    EXPECT_EQ(journal(inside / "k_journal.db").row_count(), 1);
    std::vector<fs::path> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        found.push_back(entry.path());
    // The folder must hold this one entry. A name converted wrongly on its way to SQLite would
    // show up as a second file or folder beside it.
    EXPECT_EQ(found, std::vector<fs::path>{inside});
}

// The write-ahead log's shared index and locks at work across connections: a writer commits
// while a reader holds its snapshot, which sees the new row only once it reads again.
TEST_F(Journal, AWriterCommitsWhileAReaderKeepsItsSnapshot) {
    { journal book(file()); }
    sqlite_db reader(file(), false);
    sqlite_db writer(file(), false);
    const char* const count = "SELECT count(*) FROM securities";
    reader.execute("BEGIN");
    // A plain BEGIN takes no snapshot; the first read does. This count must therefore run before
    // the insert, or the reader would see the new row at once and the comparison below would fail.
    const std::int64_t before = reader.integer(count);
    // Outside a transaction the insert commits by itself. With a rollback journal the reader's
    // shared lock would stop that commit; in write-ahead mode both go on.
    writer.execute("INSERT INTO securities (code, name) VALUES ('ZZZZ', 'new')");
    EXPECT_EQ(reader.integer(count), before);
    reader.execute("COMMIT");
    EXPECT_EQ(reader.integer(count), before + 1);
}

TEST_F(Journal, ALinkIsNeverFollowed) {
    TORUMEA_POSIX_ONLY("symbolic links");
    // An empty file is a valid empty database to SQLite, so a journal that followed the link could
    // open it and write its schema there. The last check, that the target is still empty, would
    // show that.
    put_file(folder / "elsewhere.db", "");
    fs::create_symlink(folder / "elsewhere.db", file());
    try {
        journal book(file());
        FAIL() << "opened through a link";
    } catch (const journal_error& error) {
        EXPECT_EQ(error.fault, journal_fault::damaged);
    }
    EXPECT_EQ(slurp(folder / "elsewhere.db"), "");
}

// One way to spoil a file and the fault that opening it must report. The maker is a plain function
// pointer, so ordinary functions and instances of the template below both fit.
struct damage_case {
    // Becomes part of the test's name, so it has to be unique within its suite and made of
    // letters, digits and underscores.
    const char* label;
    void (*make)(const fs::path&);
    journal_fault fault;
};

class JournalDamage : public Journal, public ::testing::WithParamInterface<damage_case> {};

TEST_P(JournalDamage, IsReportedAndTheFileLeftAsItWas) {
    GetParam().make(file());
    // The bytes are taken after the maker has closed its connections. The makers that use SQLite
    // leave the file in DELETE mode, so no content waits in a log beside it, and a journal that
    // switched to write-ahead mode before checking would change the header and be caught by the
    // comparison.
    const std::string before = slurp(file());
    try {
        journal book(file());
        FAIL() << "opened";
    } catch (const journal_error& error) {
        EXPECT_EQ(error.fault, GetParam().fault);
    }
    EXPECT_EQ(slurp(file()), before);
}

void garbage(const fs::path& file) {
    put_file(file, std::string(5000, 'g'));
}

// A sound SQLite file that lacks our application id: it must be refused for whose it is, not for
// being unreadable.
void someone_elses_database(const fs::path& file) {
    sqlite_db db(file, true);
    db.execute("CREATE TABLE t (x); PRAGMA journal_mode = DELETE");
}

// The journal is closed first because SQLite can leave write-ahead mode only when no other
// connection has the file open. The version is then set one above the present one, which must be
// reported as too_new and not as damaged.
void newer_journal(const fs::path& file) {
    { journal book(file); }
    sqlite_db db(file, false);
    db.execute(("PRAGMA journal_mode = DELETE; PRAGMA user_version = " +
                std::to_string(journal_schema_version + 1))
                   .c_str());
}

// A leaf page of the rows overwritten: the header still reads, the check does not pass.
void broken_page(const fs::path& file) {
    {
        journal book(file);
        // Enough rows to spread the table over several pages, so that there is something to
        // overwrite well past the first page.
        for (int i = 0; i < 200; ++i) {
            journal_row row = testing::full_row(journal_kind::buy);
            book.append(row);
        }
    }
    {
        // Again a scope of its own: the connection has to be closed, with everything in the main
        // file, before the bytes are read and written back directly.
        sqlite_db db(file, false);
        db.execute("PRAGMA journal_mode = DELETE");
    }
    std::string bytes = slurp(file);
    // With pages of 4096 bytes this starts at byte 12288, the beginning of the fourth page, and
    // overwrites up to 600 bytes. The first page, with the file's header, is not touched, and the
    // size check keeps the loop inside a shorter file.
    for (std::size_t i = 4096 * 3; i < 4096 * 3 + 600 && i < bytes.size(); ++i) bytes[i] = '\x5a';
    put_file(file, bytes);
}

// A journal of ours with something of someone else's put into its schema.
template <const char* planted> void journal_with(const fs::path& file) {
    { journal book(file); }
    sqlite_db db(file, false);
    db.execute("PRAGMA journal_mode = DELETE");
    db.execute(planted);
}
// These texts are named arrays because a string literal cannot be a template argument, and
// damage_case takes a function pointer, which could not carry the text itself. This trigger lets
// an insert succeed and then removes the row again.
constexpr char deleting_trigger[] =
    "CREATE TRIGGER t AFTER INSERT ON entries BEGIN DELETE FROM entries WHERE seq = new.seq; END";
// RAISE(IGNORE) skips the insert without an error, so an append would seem to work while storing
// nothing.
constexpr char ignoring_trigger[] =
    "CREATE TRIGGER t BEFORE INSERT ON entries BEGIN SELECT RAISE(IGNORE); END";
// RAISE(ABORT) makes the insert fail with an error, so no row could be added at all.
constexpr char aborting_trigger[] =
    "CREATE TRIGGER t BEFORE INSERT ON entries BEGIN SELECT RAISE(ABORT, 'no'); END";
// The view, the index and the table change no row, yet each must be refused as well: anything
// added to the schema counts as damage, not only triggers.
constexpr char a_view[] = "CREATE VIEW v AS SELECT seq FROM entries";
constexpr char an_index[] = "CREATE INDEX i ON entries (name)";
constexpr char a_table[] = "CREATE TABLE extra (x)";

INSTANTIATE_TEST_SUITE_P(
    Planted, JournalDamage,
    ::testing::Values(
        damage_case{"deleting_trigger", journal_with<deleting_trigger>, journal_fault::damaged},
        damage_case{"ignoring_trigger", journal_with<ignoring_trigger>, journal_fault::damaged},
        damage_case{"aborting_trigger", journal_with<aborting_trigger>, journal_fault::damaged},
        damage_case{"view", journal_with<a_view>, journal_fault::damaged},
        damage_case{"index", journal_with<an_index>, journal_fault::damaged},
        damage_case{"table", journal_with<a_table>, journal_fault::damaged}),
    [](const auto& info) { return std::string(info.param.label); });

// Files that are not a journal of ours are damaged, while a newer journal has a fault of its own.
// The broken page is not among these cases; it is tested through journal_passes_check below.
INSTANTIATE_TEST_SUITE_P(
    Cases, JournalDamage,
    ::testing::Values(damage_case{"garbage", garbage, journal_fault::damaged},
                      damage_case{"foreign", someone_elses_database, journal_fault::damaged},
                      damage_case{"newer", newer_journal, journal_fault::too_new}),
    [](const auto& info) { return std::string(info.param.label); });

// The check reads every page, and leaves the file as it was.
TEST_F(Journal, ABrokenPageFailsTheCheck) {
    {
        journal book(file());
        journal_row row = testing::full_row(journal_kind::deposit);
        book.append(row);
    }
    // The healthy file must pass first, so that the failure below can be put down to the
    // overwritten page. broken_page then adds its 200 rows to this same journal before spoiling
    // it.
    EXPECT_TRUE(journal_passes_check(file()));
    broken_page(file());
    const std::string before = slurp(file());
    EXPECT_FALSE(journal_passes_check(file()));
    EXPECT_EQ(slurp(file()), before);
}

// The kept files, where the build put them or where a run as another user copied them.
fs::path test_data() {
    // The quoted name is the environment variable, looked up at run time; the bare name below is a
    // macro fixed by the build. A variable that is set but empty counts as not set.
    const char* copied = std::getenv("TORUMEA_TEST_DATA");
    return copied != nullptr && *copied != '\0' ? fs::path(copied) : fs::path(TORUMEA_TEST_DATA);
}

TEST_F(Journal, AVersionOneFileIsMigrated) {
    // Opening migrates the file in place, so the test works on a copy and the kept file stays at
    // version one for the next run.
    fs::copy_file(test_data() / "k_journal_v1.db", file());
    journal book(file());
    const std::vector<journal_row> rows = book.rows();
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[2].code, "7203");
    EXPECT_EQ(rows[2].amount, 280000);
    EXPECT_EQ(rows[3].settle_date, std::chrono::year(2025) / 1 / 14);
    // The sixth row, seq 6, takes back seq 5. Indexes in rows start at 0 and seqs at 1.
    EXPECT_EQ(rows[5].undoes, 5);
    EXPECT_EQ(rows[5].position_cost, 0);
    // Each security under the latest name it was used with.
    const std::vector<security_facts> securities = book.securities();
    ASSERT_EQ(securities.size(), 2u);
    // Securities come ordered by code compared as text, so "130A" stands before "7203".
    EXPECT_EQ(securities[0].code, "130A");
    EXPECT_EQ(securities[0].name, "");
    EXPECT_EQ(securities[1].code, "7203");
    EXPECT_EQ(securities[1].name, "トヨタ自動車");
    EXPECT_EQ(book.boxes_of(2025).dividends, 0);
    // A migrated journal must also take new rows, not only show the old ones.
    journal_row split = testing::full_row(journal_kind::split);
    book.append(split);
    EXPECT_EQ(book.rows().back().split_to, split.split_to);
    sqlite_db db(file(), false);
    EXPECT_EQ(db.integer("PRAGMA user_version"), journal_schema_version);
}

// A version two journal, as the program before the journal's facts left it, gains them and
// keeps its rows.
TEST_F(Journal, AVersionTwoFileIsMigrated) {
    testing::make_old_journal(file(), 2, {testing::full_row(journal_kind::deposit)});
    journal book(file());
    EXPECT_EQ(book.row_count(), 1);
    EXPECT_EQ(book.saved_at_close(), std::nullopt);
    book.set_saved_at_close(1);
    // Read through a second journal while the first is still open, so the value must have been
    // committed and not merely remembered by the object that set it.
    EXPECT_EQ(journal(file()).saved_at_close(), 1);
    sqlite_db db(file(), false);
    EXPECT_EQ(db.integer("PRAGMA user_version"), journal_schema_version);
}

// A version four journal, as the program before the kept holdings left it, gains their table
// and keeps its rows; its holdings are made from them.
TEST_F(Journal, AVersionFourFileIsMigrated) {
    testing::make_old_journal(file(), 4, {testing::full_row(journal_kind::buy)});
    journal book(file());
    EXPECT_EQ(book.row_count(), 1);
    const std::vector<holding> held = book.holdings();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].shares, testing::full_row(journal_kind::buy).shares);
    sqlite_db db(file(), false);
    EXPECT_EQ(db.integer("PRAGMA user_version"), journal_schema_version);
    // Kept as of its row, the row itself after the cut: rows of the last weeks are read.
    EXPECT_EQ(db.integer("SELECT value FROM journal_facts WHERE name = 'kept_holdings_seq'"), 1);
}

// A version four journal (the accounts) gains the return's marks; its one-sum dividend tax is split
// into 所得税 and 住民税 in the proportion of 15.315 to 5, and a dividend's 住民税 is kept.
TEST_F(Journal, AVersionFourFileGainsTheReturnsMarks) {
    {
        sqlite_db db(file(), true);
        // Builds the schema as it stood at version 4 in an empty file. The application id and
        // user_version are then written by hand, so that the journal opens the file as its own and
        // runs the steps still to come.
        run_schema_steps(db, 0, 4);
        db.execute(("PRAGMA application_id = " + std::to_string(journal_application_id) +
                    "; PRAGMA user_version = 4; INSERT INTO year_boxes (year, dividends, "
                    "dividend_tax) VALUES (2025, 20000, 4063)")
                       .c_str());
    }
    journal book(file());
    // The two rates add up to 20.315. 4063 / 20.315 is 200, so 所得税 gets 200 * 15.315 = 3063 and
    // 住民税 200 * 5 = 1000, which together give 4063 again.
    EXPECT_EQ(book.boxes_of(2025).dividend_tax, 3063);
    EXPECT_EQ(book.boxes_of(2025).dividend_local_tax, 1000);
    EXPECT_FALSE(book.marks_of(2025).filed);
    EXPECT_TRUE(book.marks_of(2025).declared.empty());
    book.set_marks(2024, {true, {}});
    book.set_marks(2025, {false, {3, 0}});
    // Setting marks replaces what the year had: declared ends as {0, 2}, with nothing left of the
    // earlier 3. The marks of 2024 stay as they were.
    book.set_marks(2025, {true, {0, 2}});
    EXPECT_TRUE(book.marks_of(2024).filed);
    EXPECT_TRUE(book.marks_of(2025).filed);
    EXPECT_EQ(book.marks_of(2025).declared, (std::vector<std::int64_t>{0, 2}));
    journal_row row = testing::full_row(journal_kind::sell);
    row.local_tax = 5000;
    book.append(row);
    EXPECT_EQ(book.rows().back().local_tax, 5000);
    sqlite_db db(file(), false);
    EXPECT_EQ(db.integer("PRAGMA user_version"), journal_schema_version);
}

// A version eight journal, as the program before the kept years left it, gains their tables and
// keeps its rows; its statement is made from them and kept as of its last row.
TEST_F(Journal, AVersionEightFileGainsTheKeptYears) {
    journal_row buy = testing::full_row(journal_kind::buy);
    journal_row sale = testing::full_row(journal_kind::sell);
    testing::make_old_journal(file(), 8, {buy, sale});
    journal book(file());
    EXPECT_EQ(book.row_count(), 2);
    // The sale counts in the year it settles, or in its trade year if it has no settlement date.
    // The fallback is evaluated either way, so the row must have a trade date.
    const int year = static_cast<int>(sale.settle_date.value_or(*sale.trade_date).year());
    const std::vector<journal_row> rows = in_effect(book.rows_without_ledgers());
    const year_report_run kept = book.statement_of_year(year);
    // The same report worked out from the rows alone, with no kept years, serves as the measure
    // for what the journal returns.
    const year_report_run replay = run_year_report(
        rows, year, [&](int y) { return book.boxes_of(y); },
        [&](int y) { return book.marks_of(y); }, book.accounts());
    EXPECT_EQ(kept.report.statement.net, replay.report.statement.net);
    EXPECT_EQ(kept.report.sales.sales.size(), replay.report.sales.sales.size());
    EXPECT_EQ(book.statement_years(year), statement_years(rows, year));
    sqlite_db db(file(), false);
    EXPECT_EQ(db.integer("PRAGMA user_version"), journal_schema_version);
    // The two old rows have seqs 1 and 2, so kept years that are up to date stand at 2.
    EXPECT_EQ(db.integer("SELECT value FROM journal_facts WHERE name = 'kept_years_seq'"), 2);
    EXPECT_GT(db.integer("SELECT count(*) FROM kept_years"), 0);
}

TEST_F(Journal, SecuritiesKeepTheirLatestNameAndTheirFacts) {
    journal book(file());
    journal_row row = testing::full_row(journal_kind::buy);
    row.code = "7203";
    row.name = "トヨタ";
    book.append(row);
    row.name = "トヨタ自動車";
    book.append(row);
    row.name = ""; // a buy without a name keeps the one known
    book.append(row);
    book.set_todays_price("7203", 2950);
    book.set_topix500("7203", true);
    // No row uses 9984. Setting a fact is enough to make the security known, even when the price
    // is none, which is why two securities are counted below.
    book.set_todays_price("9984", std::nullopt);
    ASSERT_TRUE(book.security("7203"));
    EXPECT_EQ(book.security("7203")->name, "トヨタ自動車");
    EXPECT_EQ(book.security("7203")->todays_price, 2950);
    EXPECT_TRUE(book.security("7203")->topix500);
    // A code that neither a row nor a fact has named gives an empty result, not a blank security.
    EXPECT_FALSE(book.security("6758"));
    // None clears a price set earlier; it does not mean leaving the price alone.
    book.set_todays_price("7203", std::nullopt);
    EXPECT_FALSE(book.security("7203")->todays_price);
    ASSERT_EQ(book.securities().size(), 2u);
    EXPECT_EQ(book.securities()[1].code, "9984");
}

TEST_F(Journal, YearBoxesAreKeptPerYear) {
    journal book(file());
    book.set_boxes(2025, {20000, 4063, 30000, 0, 100000});
    // A second set for the same year replaces the first.
    book.set_boxes(2025, {21000, 4266, 30000, 0, 100000});
    book.set_boxes(2026, {1, 2, 3, 4, 5});
    EXPECT_EQ(book.boxes_of(2025).dividends, 21000);
    EXPECT_EQ(book.boxes_of(2025).dividend_tax, 4266);
    // Mind the order in the braces: the fifth value is carried_1 and the fourth is carried_2, as
    // the next line shows with 4 out of {1, 2, 3, 4, 5}.
    EXPECT_EQ(book.boxes_of(2025).carried_1, 100000);
    EXPECT_EQ(book.boxes_of(2026).carried_2, 4);
    // A year never set reads as zeros and is no error.
    EXPECT_EQ(book.boxes_of(2024).dividends, 0);
}

TEST_F(Journal, UndoTakesBackTheNewestRowStillInEffectDownToTheOpening) {
    journal book(file());
    for (journal_kind kind : {journal_kind::opening, journal_kind::deposit, journal_kind::buy}) {
        journal_row row = testing::full_row(kind);
        book.append(row);
    }
    std::vector<std::pair<std::int64_t, std::int64_t>> steps;
    // Each pass has to append its undo, or next_undo would offer the same row for ever. Seq 3 goes
    // back to 2 and is undone by row 4; seq 2 goes back to 1 and is undone by row 5; then only the
    // opening is in effect, which cannot be undone, and the loop ends.
    while (const std::optional<undo_step> step = book.next_undo()) {
        steps.emplace_back(step->target.seq, step->back_to.seq);
        journal_row undo = testing::undo_of(step->target.seq);
        book.append(undo);
    }
    EXPECT_EQ(steps, (std::vector<std::pair<std::int64_t, std::int64_t>>{{3, 2}, {2, 1}}));
    journal_row sell = testing::full_row(journal_kind::sell);
    book.append(sell); // seq 6, on the opening's ledger
    ASSERT_TRUE(book.next_undo());
    EXPECT_EQ(book.next_undo()->target.seq, 6);
    // Rows 2 to 5 are undone or are undos themselves, so the state before the sale is that of seq
    // 1, not of the row just before it.
    EXPECT_EQ(book.next_undo()->back_to.seq, 1);
}

TEST_F(Journal, PagesAreNewestFirstAndFiltered) {
    journal book(file());
    for (int i = 0; i < 30; ++i) {
        journal_row row = testing::full_row(journal_kind::buy);
        // Row i gets seq i + 1. Every third row is 7203, and even i fall in 2024, odd i in 2025,
        // so the two filters cut across each other.
        row.code = i % 3 == 0 ? "7203" : "130A";
        row.trade_date = std::chrono::year(2024 + i % 2) / 3 / 1;
        book.append(row);
    }
    journal_row undo = testing::undo_of(30);
    book.append(undo);

    // An empty filter takes in every row, the undo row too. The 31 rows give a first page of seqs
    // 31 down to 22, where seq 30 is marked undone and 29 is not.
    std::vector<history_entry> first = book.page({}, std::nullopt, 10);
    ASSERT_EQ(first.size(), 10u);
    EXPECT_EQ(first[0].row.seq, 31);
    EXPECT_EQ(first[0].row.ledger_text, ""); // left out of the history
    EXPECT_TRUE(first[1].undone);
    EXPECT_FALSE(first[2].undone);
    // The seq given is not itself included: after 22 the next page begins at 21 and holds the 21
    // rows left, though 100 were allowed.
    const std::vector<history_entry> next = book.page({}, first.back().row.seq, 100);
    ASSERT_EQ(next.size(), 21u);
    EXPECT_EQ(next[0].row.seq, 21);

    const journal_filter both{2025, "7203"}; // odd i, multiples of 3: 3, 9, 15, 21, 27
    std::vector<std::int64_t> seqs;
    for (const history_entry& entry : book.page(both, std::nullopt, 100))
        seqs.push_back(entry.row.seq);
    // One more than each i above, newest first.
    EXPECT_EQ(seqs, (std::vector<std::int64_t>{28, 22, 16, 10, 4}));
    std::vector<std::int64_t> each;
    // The walk over all matches must give the same rows in the same order as a page large enough
    // to hold them.
    book.each(both, [&](const history_entry& entry) { each.push_back(entry.row.seq); });
    EXPECT_EQ(each, seqs);
    EXPECT_EQ(book.year_range(), (std::pair{2024, 2025}));
    EXPECT_EQ(book.page({2023, ""}, std::nullopt, 10).size(), 0u);
}

} // namespace
} // namespace torumea
