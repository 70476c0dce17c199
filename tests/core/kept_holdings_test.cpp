// The holdings the journal keeps against the full replay of every row, on journals written as
// the benchmarks write them: years of trades, rows typed weeks or a year late, undo rows that
// reach behind the kept state, splits and faults, names changed, the journal opened again.
#include "core/journal/journal.h"

#include "core/journal/kept_holdings.h"
#include "core/journal/sqlite_db.h"
#include "core/platform/today.h"
#include "tests/core/ledger_folder.h"

#include <gtest/gtest.h>

#include <random>

namespace torumea {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

void expect_same(const std::vector<holding>& fast, const std::vector<holding>& replay) {
    ASSERT_EQ(fast.size(), replay.size());
    for (std::size_t i = 0; i < fast.size(); ++i) {
        SCOPED_TRACE(replay[i].code);
        EXPECT_EQ(fast[i].code, replay[i].code);
        EXPECT_EQ(fast[i].account, replay[i].account);
        EXPECT_EQ(fast[i].name, replay[i].name);
        EXPECT_EQ(fast[i].shares, replay[i].shares);
        EXPECT_EQ(fast[i].cost, replay[i].cost);
        EXPECT_EQ(fast[i].unit_cost, replay[i].unit_cost);
        EXPECT_EQ(fast[i].commission, replay[i].commission);
        EXPECT_EQ(fast[i].consumption_tax, replay[i].consumption_tax);
        EXPECT_EQ(fast[i].fault, replay[i].fault);
        EXPECT_EQ(fast[i].fault_seq, replay[i].fault_seq);
    }
}

// Writes rows as append() does, many in one transaction, so that a test of thousands of rows
// does not wait on a flush for each.
class row_writer {
public:
    explicit row_writer(const fs::path& file) : db_(file, false) {}
    void write(const std::vector<journal_row>& rows) {
        db_.execute("BEGIN");
        sqlite_statement s(db_, R"sql(
INSERT INTO entries (written_at, kind, trade_date, code, name, shares, unit_price, amount,
    commission, consumption_tax, undoes, split_to, split_from, ledger_text, account, to_account)
VALUES (1, ?1, nullif(?2, ''), ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, '', nullif(?13, 0),
    nullif(?14, 0)))sql");
        for (const journal_row& row : rows) {
            char date[16] = "";
            if (row.trade_date)
                std::snprintf(date, sizeof date, "%04d-%02u-%02u",
                              static_cast<int>(row.trade_date->year()),
                              static_cast<unsigned>(row.trade_date->month()),
                              static_cast<unsigned>(row.trade_date->day()));
            s.reset();
            s.bind(1, static_cast<std::int64_t>(row.kind))
                .bind(2, std::string_view(date))
                .bind(3, std::string_view(row.code))
                .bind(4, std::string_view(row.name))
                .bind(5, row.shares)
                .bind(6, row.unit_price)
                .bind(7, row.amount)
                .bind(8, row.commission)
                .bind(9, row.consumption_tax)
                .bind(10, undoes_a_row(row.kind) ? std::optional<std::int64_t>(row.undoes)
                                                 : std::nullopt)
                .bind(11, row.split_to)
                .bind(12, row.split_from)
                .bind(13, row.account)
                .bind(14, row.to_account)
                .run();
        }
        db_.execute("COMMIT");
    }
    sqlite_db& db() { return db_; }

private:
    sqlite_db db_;
};

// Rows as years of trading write them, `count` at a time from `seq` on, dated from `day` on.
class trading {
public:
    explicit trading(unsigned seed) : random_(seed) {}

    std::vector<journal_row> next(int count, std::int64_t& seq) {
        std::vector<journal_row> rows;
        for (int i = 0; i < count; ++i, ++seq) {
            journal_row row;
            row.seq = seq;
            day_ += days{random_() % 3 == 0 ? 1 : 0};
            const unsigned roll = random_() % 1000;
            if (roll < 20 && !written_.empty()) { // an undo of any row still in effect
                row.kind = journal_kind::undo;
                row.undoes = written_[random_() % written_.size()];
                rows.push_back(row);
                continue;
            }
            sys_days date = day_;
            if (roll < 60)
                date -= days{5 + random_() % 30}; // typed weeks late
            else if (roll < 70)
                date -= days{200 + random_() % 300}; // behind any cut
            row.trade_date = year_month_day{date};
            if (roll >= 70 && roll < 75) row.trade_date.reset();
            row.code = std::to_string(1300 + random_() % 12);
            if (random_() % 4 == 0) row.name = "銘柄" + std::to_string(random_() % 3);
            row.account = static_cast<std::int64_t>(random_() % 5); // 0: none; 2 and 3 general
            if (roll >= 80 && roll < 110) { // a transfer, at its cost or at a day's price
                row.kind = journal_kind::transfer;
                row.to_account = static_cast<std::int64_t>(random_() % 5);
                row.shares = 100;
                if (random_() % 3 == 0) {
                    row.unit_price = 1200;
                    row.amount = 120000;
                }
            } else if (roll >= 75 && roll < 80) {
                row.kind = journal_kind::split;
                row.split_to = 2 + random_() % 2;
                row.split_from = 1 + random_() % 2;
            } else {
                row.kind = random_() % 5 < 3 ? journal_kind::buy : journal_kind::sell;
                row.shares = 100 * (1 + random_() % 4);
                row.unit_price = 500 + random_() % 3000;
                row.amount = row.shares * row.unit_price;
                if (row.kind == journal_kind::buy) {
                    row.commission = 275;
                    row.consumption_tax = 27;
                }
            }
            written_.push_back(seq);
            rows.push_back(row);
        }
        return rows;
    }

private:
    std::mt19937 random_;
    sys_days day_{year{2019} / 1 / 4};
    std::vector<std::int64_t> written_;
};

// Accounts 1 to 4 of a journal: a withheld one, two general ones pooled together, a NISA one.
void add_accounts(journal& book) {
    for (const account_kind kind : {account_kind::specified_withheld, account_kind::general,
                                    account_kind::general, account_kind::nisa_growth}) {
        account a;
        a.name = "口座";
        a.kind = kind;
        book.add_account(a);
    }
}

std::vector<holding> replayed(const journal& book) {
    return work_out_holdings(book.rows(), book.accounts());
}

class KeptHoldings : public ::testing::Test {
protected:
    void SetUp() override { folder = testing::fresh_folder("kept-holdings"); }
    void TearDown() override { fs::remove_all(folder); }
    fs::path file() const { return folder / "k_journal.db"; }
    fs::path folder;
    fixed_today today_is{year{2024} / 6 / 3};
};

// Each seed a journal grown in batches; after each batch the kept holdings are what every row
// gives, whether the state was kept, brought forward or made again.
TEST_F(KeptHoldings, AreTheFullReplayOfEveryRowAsTheJournalGrows) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        fs::remove(file());
        journal book(file());
        add_accounts(book);
        row_writer writer(file());
        trading rows(seed);
        std::int64_t seq = 1;
        for (int batch = 0; batch < 12; ++batch) {
            writer.write(rows.next(batch % 3 == 0 ? 400 : 37, seq));
            if (batch % 4 == 3) book.reopen();
            expect_same(book.holdings(), replayed(book));
        }
        // Opened again as it was left: the kept state alone.
        expect_same(journal(file()).holdings(), replayed(book));
        // An account that becomes general pools differently: the state is made again.
        writer.db().execute("UPDATE accounts SET kind = 2 WHERE id = 1");
        expect_same(book.holdings(), replayed(book));
    }
}

// A row rewritten in place is not seen by the checks: forgetting the state is the writer's.
TEST_F(KeptHoldings, AreMadeAgainOnceForgotten) {
    journal book(file());
    add_accounts(book);
    row_writer writer(file());
    trading rows(7);
    std::int64_t seq = 1;
    writer.write(rows.next(900, seq));
    static_cast<void>(book.holdings());
    writer.db().execute("UPDATE entries SET shares = shares + 100, amount = amount + 100000 "
                        "WHERE seq = 3 AND kind = 3");
    writer.db().execute("UPDATE entries SET shares = 100, amount = 100000, kind = 3 WHERE seq = "
                        "2");
    book.forget_kept_holdings();
    expect_same(book.holdings(), replayed(book));
}

// A kept state changed behind the journal's back, well formed or not, is made again.
TEST_F(KeptHoldings, AStateChangedOnDiskIsMadeAgain) {
    journal book(file());
    add_accounts(book);
    row_writer writer(file());
    trading rows(5);
    std::int64_t seq = 1;
    writer.write(rows.next(900, seq));
    const std::vector<holding> right = replayed(book);
    for (const char* change :
         {"UPDATE kept_holdings SET pools = replace(pools, '=', '=1')", // more shares
          "UPDATE kept_holdings SET pools = 'garbage'",
          "UPDATE kept_holdings SET pools = '0,100,-5,0,0,0,0:0=100'"}) {
        SCOPED_TRACE(change);
        expect_same(book.holdings(), right);
        writer.db().execute(change);
        expect_same(book.holdings(), right);
    }
}

// A trade dated after today leaves the cut at today, so later rows of today stay after it.
TEST_F(KeptHoldings, AFutureDateDoesNotPutTheRowsOfTodayBehindTheCut) {
    journal book(file());
    row_writer writer(file());
    trading rows(11);
    std::int64_t seq = 1;
    writer.write(rows.next(800, seq));
    journal_row future;
    future.kind = journal_kind::buy;
    future.trade_date = year{2030} / 1 / 7;
    future.code = "1301";
    future.shares = 100;
    future.amount = 100000;
    writer.write({future});
    expect_same(book.holdings(), replayed(book));
    sqlite_db db(file(), false);
    const std::int64_t cut = db.integer("SELECT value FROM journal_facts WHERE name = "
                                        "'kept_holdings_cut'");
    EXPECT_LE(cut, day_number_of(year{2024} / 6 / 3));
    journal_row now = future;
    now.trade_date = year{2024} / 6 / 3;
    writer.write({now});
    expect_same(book.holdings(), replayed(book));
}

} // namespace
} // namespace torumea
