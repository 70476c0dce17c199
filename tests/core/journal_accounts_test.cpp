// The journal's accounts: kept by id and never deleted, named by the rows, the band's last
// choice; today's price with the day it was typed; and older journals, whose every row is in
// no account with every figure as it was.
#include "core/journal/journal.h"

#include "core/journal/journal_schema.h"
#include "core/platform/today.h"
#include "tests/core/journal_rows.h"
#include "tests/core/ledger_folder.h"
#include "tests/core/old_journal.h"

#include <gtest/gtest.h>

namespace torumea {
namespace {

namespace fs = std::filesystem;
using std::chrono::year;

// Each test opens the journal itself, often more than once, so that what it reads back has come
// from the file and not from the object that wrote it.
class JournalAccounts : public testing::ledger_folder_test {
protected:
    fs::path file() const { return folder / "k_journal.db"; }
};

// The id and the closed flag are left at their defaults: the id comes back from add_account, and
// closing is a call of its own.
account account_of(std::string name, std::string broker, account_kind kind, bool dividends) {
    account made;
    made.name = std::move(name);
    made.broker = std::move(broker);
    made.kind = kind;
    made.dividends_in_account = dividends;
    return made;
}

TEST_F(JournalAccounts, AreKeptByIdRenamedAndClosed) {
    {
        // The block ends this journal before the file is opened again below.
        journal book(file());
        EXPECT_TRUE(book.accounts().empty());
        EXPECT_EQ(book.add_account(account_of("SBI証券 特定", "SBI証券",
                                              account_kind::specified_withheld, true)),
                  1);
        // 配当受入 belongs to a withheld account alone.
        EXPECT_EQ(
            book.add_account(account_of("楽天 NISA", "楽天証券", account_kind::nisa_growth, true)),
            2);
        book.rename_account(2, "楽天証券 NISA");
        book.close_account(1);
        // Id 3 has not been given out and 0 stands for no account; changing either is an error,
        // not a silent no-op.
        EXPECT_THROW(book.rename_account(3, "x"), journal_error);
        EXPECT_THROW(book.close_account(0), journal_error);
    }
    const std::vector<account> accounts = journal(file()).accounts();
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_EQ(accounts[0].id, 1);
    EXPECT_EQ(accounts[0].name, "SBI証券 特定");
    EXPECT_EQ(accounts[0].broker, "SBI証券");
    EXPECT_EQ(accounts[0].kind, account_kind::specified_withheld);
    EXPECT_TRUE(accounts[0].dividends_in_account);
    // Closing sets a flag and keeps the account in the list, so rows that name it can still be
    // matched to it.
    EXPECT_TRUE(accounts[0].closed);
    EXPECT_EQ(accounts[1].id, 2);
    EXPECT_EQ(accounts[1].name, "楽天証券 NISA");
    EXPECT_EQ(accounts[1].kind, account_kind::nisa_growth);
    // The account was added with true; the journal itself turned it off, as the kind is not a
    // withheld one.
    EXPECT_FALSE(accounts[1].dividends_in_account);
    EXPECT_FALSE(accounts[1].closed);
}

TEST_F(JournalAccounts, TheLastAccountIsAFactOfTheJournal) {
    {
        journal book(file());
        EXPECT_EQ(book.last_account(), std::nullopt);
        // No account has been added here: the choice is stored without a check that its id exists.
        book.set_last_account(2);
        book.set_last_account(0); // （口座を選ばない） is a choice too
    }
    // The later choice replaces the earlier, and a stored 0 stays distinct from nullopt, which
    // means that no choice was ever made.
    EXPECT_EQ(journal(file()).last_account(), 0);
}

TEST_F(JournalAccounts, ARowNamesItsAccountsAndOnlyAccountsThatExist) {
    journal book(file());
    const std::int64_t from =
        book.add_account(account_of("A", "A証券", account_kind::specified, false));
    const std::int64_t to =
        book.add_account(account_of("B", "B証券", account_kind::general, false));
    journal_row transfer = testing::full_row(journal_kind::transfer);
    transfer.account = from;
    transfer.to_account = to;
    book.append(transfer);
    journal_row sale = testing::full_row(journal_kind::sell);
    sale.account = to;
    book.append(sale);
    journal_row stray = testing::full_row(journal_kind::buy);
    // No account 9 exists. The append must throw and leave nothing behind, which the count of two
    // rows below confirms.
    stray.account = 9;
    EXPECT_THROW(book.append(stray), journal_error);
    // Read through a second journal on the same file while the first is still open, so both rows
    // must already be committed.
    const std::vector<journal_row> rows = journal(file()).rows();
    ASSERT_EQ(rows.size(), 2u);
    testing::expect_same(rows[0], transfer);
    testing::expect_same(rows[1], sale);
    // The page starts with the newest row: the sale's account is B, while the transfer's is A.
    EXPECT_EQ(book.page({}, std::nullopt, 1)[0].row.account, to);
}

TEST_F(JournalAccounts, TodaysPriceKeepsTheDayItWasTyped) {
    journal book(file());
    {
        // The fixed day ends with this block, so the date read afterwards must have been stored
        // with the price.
        const fixed_today day(year(2026) / 12 / 18);
        book.set_todays_price("7203", 2950);
    }
    EXPECT_EQ(book.security("7203")->todays_price_date, year(2026) / 12 / 18);
    // Clearing the price clears its date as well, but the security itself stays listed.
    book.set_todays_price("7203", std::nullopt);
    EXPECT_EQ(book.security("7203")->todays_price_date, std::nullopt);
    EXPECT_EQ(book.securities()[0].todays_price_date, std::nullopt);
}

// Every kind of row an older journal holds, an undo among them.
std::vector<journal_row> old_rows() {
    std::vector<journal_row> rows;
    for (journal_kind kind : {journal_kind::opening, journal_kind::deposit, journal_kind::buy,
                              journal_kind::split, journal_kind::sell, journal_kind::clear})
        rows.push_back(testing::full_row(kind));
    rows.push_back(testing::undo_of(5));
    // Row 5 is the sale. Row 6, the clear, still stands after it, which is why the next undo below
    // must target 6.
    return rows;
}

// The parameter is the version of the older journal to build.
class OldJournal : public JournalAccounts, public ::testing::WithParamInterface<int> {};

TEST_P(OldJournal, IsMigratedWithEveryRowInNoAccountAndEveryFigureAsItWas) {
    const std::vector<journal_row> written = old_rows();
    testing::make_old_journal(file(), GetParam(), written);
    {
        // Opening the file is what migrates it; no separate call is made.
        journal book(file());
        const std::vector<journal_row> rows = book.rows();
        ASSERT_EQ(rows.size(), written.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            testing::expect_same(rows[i], written[i]); // account and to_account 0 among them
            // expect_same leaves seq out, so the numbering is checked here: rows keep 1 to 7 in
            // their old order.
            EXPECT_EQ(rows[i].seq, static_cast<std::int64_t>(i) + 1);
        }
        EXPECT_EQ(book.next_undo()->target.seq, 6);
        EXPECT_TRUE(book.accounts().empty());
        EXPECT_EQ(book.last_account(), std::nullopt);
        ASSERT_TRUE(book.security("130A"));
        EXPECT_EQ(book.security("130A")->todays_price, 1600);
        // The old price is kept but gets no date: the migration does not make one up.
        EXPECT_EQ(book.security("130A")->todays_price_date, std::nullopt);
        EXPECT_EQ(book.boxes_of(2025).dividends, 20000);
        // The ledger id is checked from version 3 on; the run for version 2 expects nothing of it.
        if (GetParam() >= 3) {
            EXPECT_EQ(book.ledger_id(), 7);
        }
        // The new kinds and columns are written at once.
        const std::int64_t id = book.add_account({});
        // A kind that old_rows leaves out, naming the account just added: the migrated tables must
        // take both without a further opening.
        journal_row transfer = testing::full_row(journal_kind::transfer);
        transfer.account = id;
        book.append(transfer);
    }
    journal book(file()); // and the migrated file is ours when opened again
    EXPECT_EQ(book.rows().back().kind, journal_kind::transfer);
    EXPECT_EQ(book.rows().back().account, 1);
    sqlite_db db(file(), false);
    EXPECT_EQ(db.integer("PRAGMA user_version"), journal_schema_version);
    // SQLite's foreign_key_check gives one row for each broken reference, so 0 means that the
    // rows' references all hold after the migration.
    EXPECT_EQ(db.integer("SELECT count(*) FROM pragma_foreign_key_check"), 0);
}

INSTANTIATE_TEST_SUITE_P(Versions, OldJournal, ::testing::Values(2, 3));

} // namespace
} // namespace torumea
