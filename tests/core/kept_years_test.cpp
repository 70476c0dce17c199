// The year's statement from the years the journal keeps against the full replay of every row:
// journals of several years in accounts of every tax treatment and none, sales settled the next
// year, dividends with their two taxes, splits and their fractions, transfers, undos and redos,
// corrections and deletions, rows typed weeks and a year late, years marked filed and declared,
// the boxes typed, the journal opened again and the kept state changed behind its back.
#include "core/journal/journal.h"

#include "core/journal/sqlite_db.h"
#include "core/platform/today.h"
#include "tests/core/ledger_folder.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace torumea {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// Every figure of a report, as one text: two reports are the same when their texts are.
std::string figures_of(const year_report_run& run) {
    std::ostringstream out;
    const year_report& r = run.report;
    out << "beyond " << run.beyond_range << " year " << r.year << " first " << r.first_year
        << " typed " << r.carried_typed << " filed " << r.carried_from_filed << '\n';
    for (const sale_line& s : r.sales.sales)
        out << "sale " << s.seq << ' ' << s.code << ' ' << s.name << ' ' << s.shares << ' '
            << s.proceeds << ' ' << s.cost << ' ' << s.fees << ' ' << s.net << ' ' << s.withheld
            << ' ' << s.journal_tax << ' ' << s.broker.national << ' ' << s.broker.local << '\n';
    for (const sale_group* g : {&r.sales.withheld, &r.sales.own_return})
        for (const security_totals& s : g->securities)
            out << "security " << s.code << ' ' << s.name << ' ' << s.totals.net << '\n';
    out << "months";
    for (const std::int64_t net : r.sales.running_net) out << ' ' << net;
    out << '\n';
    for (const statement_account& a : r.accounts) {
        out << "account " << a.id << ' ' << a.name << ' ' << a.elsewhere << ' '
            << static_cast<int>(a.account.kind) << ' ' << a.account.declared << ' '
            << a.account.dividends_in_account << " sales";
        for (const return_sale& s : a.account.sales)
            out << ' ' << s.proceeds << '/' << s.cost << '/' << s.fees;
        out << " dividends";
        for (const return_dividend& d : a.account.dividends)
            out << ' ' << d.gross << '/' << d.national_withheld << '/' << d.local_withheld;
        out << '\n';
    }
    const tax_return& t = r.result;
    for (const account_year& a : t.accounts)
        out << "year " << a.net << ' ' << a.withheld_national << ' ' << a.withheld_local << '\n';
    out << "return " << t.gain << ' ' << t.dividends << ' ' << t.used.last_year << ' '
        << t.carried_out.three_years_ago << ' ' << t.carried_out.two_years_ago << ' '
        << t.carried_out.last_year << ' ' << t.national_balance << ' ' << t.local_balance << '\n';
    for (const declare_advice& a : r.advice)
        out << "advice " << a.account << ' ' << a.tax_change << ' ' << a.carry_change << '\n';
    out << "carried " << r.inputs.carried_in.three_years_ago << ' '
        << r.inputs.carried_in.two_years_ago << ' ' << r.inputs.carried_in.last_year
        << " statement " << r.statement.net << ' ' << r.statement.taxable << ' '
        << r.statement.balance << '\n';
    return out.str();
}

std::string date_text(const std::optional<year_month_day>& date) {
    if (!date) return {};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date->year()),
                  static_cast<unsigned>(date->month()), static_cast<unsigned>(date->day()));
    return text;
}

// Writes rows as append() and append_step() do, many in one transaction, so that a test of
// thousands of rows does not wait on a flush for each.
class row_writer {
public:
    explicit row_writer(const fs::path& file) : db_(file, false) {}
    void write(const std::vector<journal_row>& rows) {
        db_.execute("BEGIN");
        sqlite_statement s(db_, R"sql(
INSERT INTO entries (seq, written_at, kind, trade_date, settle_date, code, name, shares,
    unit_price, amount, commission, consumption_tax, transfer_tax, local_tax, tax_sw, undoes,
    split_to, split_from, ledger_text, account, to_account, step, reverses, position_cost)
VALUES (?1, 1, ?2, nullif(?3, ''), nullif(?4, ''), ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14,
    nullif(?15, 0), ?16, ?17, '', nullif(?18, 0), nullif(?19, 0), nullif(?20, 0),
    nullif(?21, 0), ?22))sql");
        for (const journal_row& row : rows) {
            const std::string traded = date_text(row.trade_date);
            const std::string settled = date_text(row.settle_date);
            s.reset();
            s.bind(1, row.seq)
                .bind(2, static_cast<std::int64_t>(row.kind))
                .bind(3, std::string_view(traded))
                .bind(4, std::string_view(settled))
                .bind(5, std::string_view(row.code))
                .bind(6, std::string_view(row.name))
                .bind(7, row.shares)
                .bind(8, row.unit_price)
                .bind(9, row.amount)
                .bind(10, row.commission)
                .bind(11, row.consumption_tax)
                .bind(12, row.transfer_tax)
                .bind(13, row.local_tax)
                .bind(14, std::int64_t{row.tax_sw})
                .bind(15, row.undoes)
                .bind(16, row.split_to)
                .bind(17, row.split_from)
                .bind(18, row.account)
                .bind(19, row.to_account)
                .bind(20, row.step)
                .bind(21, row.reverses)
                .bind(22, row.position_cost)
                .run();
        }
        db_.execute("COMMIT");
    }
    sqlite_db& db() { return db_; }

private:
    sqlite_db db_;
};

// Rows as years of trading write them, `count` at a time from `seq` on: the postings of each
// kind in accounts 0 to 7 (7 one the journal does not know), with undos and redos of them,
// corrections and deletions, some typed late.
class trading {
public:
    explicit trading(unsigned seed, bool undated = false) : random_(seed), undated_(undated) {}

    std::vector<journal_row> next(int count, std::int64_t& seq) {
        std::vector<journal_row> rows;
        for (int i = 0; i < count; ++i) {
            day_ += days{random_() % 2};
            const unsigned roll = random_() % 1000;
            if (roll < 25 && !written_.empty()) { // an undo of any step, now and then a redo
                journal_row undo;
                undo.seq = seq++;
                undo.kind = journal_kind::undo;
                undo.trade_date = year_month_day{day_};
                undo.undoes = roll < 5 && !undos_.empty() ? undos_[random_() % undos_.size()]
                                                          : written_[random_() % written_.size()];
                undos_.push_back(undo.seq);
                rows.push_back(undo);
                continue;
            }
            if (roll < 45 && !written_.empty()) { // a correction, or a deletion
                journal_row reversal;
                reversal.seq = seq++;
                reversal.kind = journal_kind::reversal;
                reversal.reverses = written_[random_() % written_.size()];
                rows.push_back(reversal);
                written_.push_back(reversal.seq);
                if (roll < 38) {
                    journal_row corrected = posting(seq++);
                    corrected.step = reversal.seq;
                    rows.push_back(corrected);
                }
                continue;
            }
            journal_row row = posting(seq++);
            written_.push_back(row.seq);
            rows.push_back(row);
        }
        return rows;
    }

private:
    journal_row posting(std::int64_t seq) {
        journal_row row;
        row.seq = seq;
        sys_days date = day_;
        const unsigned roll = random_() % 1000;
        if (roll < 60)
            date -= days{5 + random_() % 30}; // typed weeks late
        else if (roll < 70)
            date -= days{200 + random_() % 300}; // a year late
        row.trade_date = year_month_day{date};
        const bool undated = undated_ && roll >= 997; // counted by its settlement date alone
        row.code = std::to_string(1300 + random_() % 8);
        if (random_() % 4 == 0) row.name = "銘柄" + std::to_string(random_() % 3);
        row.account = static_cast<std::int64_t>(random_() % 8);
        row.tax_sw = static_cast<std::uint8_t>(random_() % 2);
        if (roll >= 70 && roll < 100) {
            row.kind = journal_kind::transfer;
            row.to_account = static_cast<std::int64_t>(random_() % 7);
            row.shares = 100;
            if (random_() % 3 == 0) {
                row.unit_price = 1200;
                row.amount = 120000;
            }
        } else if (roll >= 100 && roll < 102) {
            row.kind = journal_kind::split;
            row.split_to = 3;
            row.split_from = 2;
        } else if (roll >= 106 && roll < 180) {
            row.kind = journal_kind::dividend;
            row.amount = 1000 * (1 + random_() % 50);
            row.transfer_tax = row.amount * 15315 / 100000;
            row.local_tax = row.amount / 20;
            if (random_() % 3 == 0) row.settle_date = year_month_day{date + days{random_() % 40}};
        } else {
            row.kind = random_() % 5 < 3 ? journal_kind::buy : journal_kind::sell;
            row.account = static_cast<std::int64_t>(random_() % 3); // most sales of a holding
            // A sale of a split's fraction now and then.
            row.shares =
                row.kind == journal_kind::sell && roll < 190 ? 0 : 100 * (1 + random_() % 4);
            // Sales mostly at a loss, so that losses carry on and dividends offset them.
            row.unit_price =
                row.kind == journal_kind::buy ? 500 + random_() % 3000 : 200 + random_() % 2500;
            row.amount = row.shares * row.unit_price;
            row.commission = 275;
            row.consumption_tax = 27;
            row.settle_date = year_month_day{date + days{1 + random_() % 9}};
            if (row.kind == journal_kind::sell) {
                row.position_cost = row.amount * (1 + random_() % 3) / 2; // a loss now and then
                row.transfer_tax = row.amount / 50;
            }
        }
        if (undated) row.trade_date.reset();
        return row;
    }

    std::mt19937 random_;
    bool undated_;
    sys_days day_{year{2021} / 2 / 1};
    std::vector<std::int64_t> written_, undos_;
};

// Accounts 1 to 6: withheld with 配当受入, for the own return, two general ones pooled together,
// NISA, and withheld without 配当受入.
void add_accounts(journal& book) {
    for (const account_kind kind :
         {account_kind::specified_withheld, account_kind::specified, account_kind::general,
          account_kind::general, account_kind::nisa_growth, account_kind::specified_withheld}) {
        account a;
        a.name = "口座" + std::to_string(static_cast<int>(kind));
        a.kind = kind;
        a.dividends_in_account =
            kind == account_kind::specified_withheld && book.accounts().empty();
        book.add_account(a);
    }
}

class KeptYears : public ::testing::Test {
protected:
    void SetUp() override { folder = testing::fresh_folder("kept-years"); }
    void TearDown() override { fs::remove_all(folder); }
    fs::path file() const { return folder / "k_journal.db"; }

    // Every year the statement lists, from the kept years and from every row.
    void expect_full_replay(journal& book) {
        const std::vector<journal_row> rows = in_effect(book.rows_without_ledgers());
        const std::vector<int> years = book.statement_years(2026);
        EXPECT_EQ(years, statement_years(rows, 2026));
        const std::vector<account> accounts = book.accounts();
        for (const int year : years) {
            SCOPED_TRACE(year);
            const std::string replay = figures_of(run_year_report(
                rows, year, [&](int y) { return book.boxes_of(y); },
                [&](int y) { return book.marks_of(y); }, accounts));
            // Twice: a year costed again from its rows keeps those costs for the next opening.
            EXPECT_EQ(figures_of(book.statement_of_year(year)), replay);
            EXPECT_EQ(figures_of(book.statement_of_year(year)), replay);
        }
    }
    std::int64_t kept_seq() {
        sqlite_db db(file(), false);
        return db.integer("SELECT coalesce((SELECT value FROM journal_facts WHERE name = "
                          "'kept_years_seq'), 0)");
    }

    fs::path folder;
    fixed_today today_is{year{2026} / 2 / 10};
};

// Each seed a journal grown in batches over five years; after each batch every year's
// statement is the full replay's, whether the state held, was made again or could not serve;
// the marks and boxes changed between batches count as they are now.
TEST_F(KeptYears, AreTheFullReplayOfEveryRowAsTheJournalGrows) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        fs::remove(file());
        journal book(file());
        add_accounts(book);
        // The losses carried into the first year, and dividends received elsewhere.
        book.set_boxes(2020, {0, 0, 900000, 300000, 2000000, 0});
        book.set_boxes(2022, {30000, 4594, 0, 0, 0, 1500});
        for (int year = 2020; year <= 2025; ++year) book.set_marks(year, {year != 2023, {0, 1}});
        row_writer writer(file());
        trading rows(seed, seed == 3);
        std::int64_t seq = book.row_count() + 1;
        for (int batch = 0; batch < 10; ++batch) {
            SCOPED_TRACE(batch);
            writer.write(rows.next(batch % 3 == 0 ? 700 : 90, seq));
            const int year = 2020 + batch % 6;
            book.set_marks(year, {batch % 5 != 2, batch % 3 == 0 ? std::vector<std::int64_t>{0, 1}
                                                                 : std::vector<std::int64_t>{6}});
            if (batch % 4 == 3) book.reopen();
            expect_full_replay(book);
        }
        expect_full_replay(book);
        // Accounts pooled otherwise, and a withheld account now for the own return.
        writer.db().execute("UPDATE accounts SET kind = 2 WHERE id = 1");
        writer.db().execute("UPDATE accounts SET kind = 1 WHERE id = 6");
        expect_full_replay(book);
    }
}

// A row of this year leaves the kept years as they are; a row behind a year's cut, an earlier
// year's sale, a deletion or an undo of an earlier year's row has them made again.
TEST_F(KeptYears, HoldForTheYearsRowsAndAreMadeAgainForRowsBehindThem) {
    journal book(file());
    add_accounts(book);
    row_writer writer(file());
    trading rows(5);
    std::int64_t seq = book.row_count() + 1;
    writer.write(rows.next(3000, seq));
    for (int year = 2018; year <= 2026; ++year) book.set_marks(year, {true, {0, 1}});
    const auto row_of = [&](journal_kind kind, const char* code, std::int64_t account,
                            year_month_day traded, year_month_day settled, std::int64_t shares,
                            std::int64_t amount) {
        journal_row row;
        row.seq = seq++;
        row.kind = kind;
        row.code = code;
        row.account = account;
        row.trade_date = traded;
        row.settle_date = settled;
        row.shares = shares;
        row.amount = amount;
        return row;
    };
    // The first year's one row; a dividend of 2025 traded early in December, which puts 2025's
    // cut there; a loss of 2024 to carry, and a sale of 2024 traded after that cut.
    const journal_row first =
        row_of(journal_kind::deposit, "", 0, year{2018} / 3 / 1, year{2018} / 3 / 1, 0, 100000);
    journal_row loss =
        row_of(journal_kind::sell, "9999", 2, year{2024} / 6 / 3, year{2024} / 6 / 5, 100, 1000);
    loss.position_cost = 50000000;
    // A split's fraction sold the year after the split: its 取得費 is kept at the cut.
    journal_row split =
        row_of(journal_kind::split, "7777", 2, year{2025} / 12 / 15, year{2025} / 12 / 15, 0, 0);
    split.split_to = 3;
    split.split_from = 2;
    writer.write(
        {row_of(journal_kind::buy, "7777", 2, year{2025} / 12 / 10, year{2025} / 12 / 12, 101,
                303000),
         split,
         row_of(journal_kind::sell, "7777", 2, year{2026} / 1 / 20, year{2026} / 1 / 22, 0, 700)});
    writer.write({first,
                  row_of(journal_kind::dividend, "1302", 2, year{2024} / 12 / 1,
                         year{2025} / 1 / 10, 0, 10000),
                  loss,
                  row_of(journal_kind::buy, "8888", 1, year{2024} / 11 / 1, year{2024} / 11 / 5,
                         100, 200000),
                  row_of(journal_kind::sell, "8888", 1, year{2024} / 12 / 20, year{2024} / 12 / 24,
                         100, 300000)});
    expect_full_replay(book);
    const std::int64_t made = kept_seq();
    ASSERT_GT(made, 0);

    // A sale of this year's holding, costed from it.
    journal_row sale;
    sale.kind = journal_kind::sell;
    sale.code = "7777";
    sale.account = 2;
    sale.shares = 100;
    sale.amount = 150000;
    sale.trade_date = year{2026} / 2 / 9;
    sale.settle_date = year{2026} / 2 / 12;
    sale.seq = seq++;
    writer.write({sale});
    EXPECT_EQ(
        figures_of(book.statement_of_year(2026)),
        figures_of(run_year_report(
            in_effect(book.rows_without_ledgers()), 2026, [&](int y) { return book.boxes_of(y); },
            [&](int y) { return book.marks_of(y); }, book.accounts())));
    EXPECT_EQ(kept_seq(), made); // the year's own row: read, not made again

    struct behind {
        const char* what;
        std::function<std::vector<journal_row>()> rows;
    };
    const std::int64_t first_sale = writer.db().integer(
        "SELECT min(seq) FROM entries WHERE kind = 4 AND trade_date < '2023-01-01'");
    const behind cases[] = {
        {"a buy before an earlier year's last sale, after this year's cut",
         [&] {
             return std::vector{row_of(journal_kind::buy, "8888", 1, year{2024} / 12 / 10,
                                       year{2024} / 12 / 12, 100, 900000)};
         }},
        {"a dividend of an earlier year traded after this year's cut",
         [&] {
             journal_row dividend = row_of(journal_kind::dividend, "1302", 2, year{2024} / 12 / 31,
                                           year{2024} / 12 / 31, 0, 2000000);
             dividend.transfer_tax = 306300;
             dividend.local_tax = 100000;
             return std::vector{dividend};
         }},
        {"the first year's one row undone",
         [&] {
             journal_row undo;
             undo.seq = seq++;
             undo.kind = journal_kind::undo;
             undo.undoes = first.seq;
             return std::vector{undo};
         }},
        {"a sale of an earlier year typed late",
         [&] {
             journal_row late = sale;
             late.seq = seq++;
             late.trade_date = year{2023} / 5 / 1;
             late.settle_date = year{2023} / 5 / 6;
             return std::vector{late};
         }},
        {"an undo of an earlier year's sale",
         [&] {
             journal_row undo;
             undo.seq = seq++;
             undo.kind = journal_kind::undo;
             undo.undoes = first_sale;
             return std::vector{undo};
         }},
        {"a redo of that undo",
         [&] {
             journal_row redo;
             redo.seq = seq++;
             redo.kind = journal_kind::undo;
             redo.undoes = seq - 2;
             return std::vector{redo};
         }},
        {"a deletion of an earlier year's sale",
         [&] {
             journal_row reversal;
             reversal.seq = seq++;
             reversal.kind = journal_kind::reversal;
             reversal.reverses = first_sale;
             return std::vector{reversal};
         }},
        {"a dividend of an earlier year",
         [&] {
             journal_row dividend = sale;
             dividend.seq = seq++;
             dividend.kind = journal_kind::dividend;
             dividend.trade_date = dividend.settle_date = year{2024} / 3 / 1;
             dividend.amount = 8000;
             dividend.transfer_tax = 1225;
             dividend.local_tax = 400;
             return std::vector{dividend};
         }},
        {"a buy behind the year's cut",
         [&] {
             journal_row buy = sale;
             buy.seq = seq++;
             buy.kind = journal_kind::buy;
             buy.shares = 100;
             buy.amount = 100000;
             buy.trade_date = year{2025} / 12 / 1;
             buy.settle_date = year{2025} / 12 / 3;
             return std::vector{buy};
         }},
    };
    for (const behind& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int64_t before = kept_seq();
        writer.write(c.rows());
        expect_full_replay(book);
        EXPECT_GT(kept_seq(), before);
    }
}

// A kept state changed behind the journal's back, well formed or not, or forgotten after a row
// was rewritten in place, is made again.
TEST_F(KeptYears, AStateChangedOnDiskOrForgottenIsMadeAgain) {
    journal book(file());
    add_accounts(book);
    row_writer writer(file());
    trading rows(9);
    std::int64_t seq = book.row_count() + 1;
    writer.write(rows.next(2500, seq));
    expect_full_replay(book);
    for (const char* change :
         {"UPDATE kept_years SET facts = replace(facts, ',1,', ',2,')",
          "UPDATE kept_years SET facts = 'garbage'",
          "UPDATE kept_year_holdings SET pools = replace(pools, '=', '=1')",
          "DELETE FROM kept_year_holdings WHERE year = 2025",
          "UPDATE kept_sale_costs SET cost = cost + 1 WHERE seq % 7 = 0",
          "UPDATE journal_facts SET value = value + 1 WHERE name = 'kept_years_first'"}) {
        SCOPED_TRACE(change);
        writer.db().execute(change);
        expect_full_replay(book);
    }
    writer.db().execute("UPDATE entries SET shares = shares + 100, amount = amount + 100000 "
                        "WHERE kind = 3 AND trade_date < '2022-06-01'");
    book.forget_kept_holdings();
    expect_full_replay(book);
}

} // namespace
} // namespace torumea
