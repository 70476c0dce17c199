// The year's statement from journal rows: the year of a sale by its settlement date, the sales
// per security and tax treatment, the broker's withholding beside the journal's, the months,
// and carried losses fed by the journal's earlier years.
#include "core/tax/year_report.h"

#include "core/market/exchange_calendar.h"
#include "core/numbers/numbers.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

namespace torumea {
namespace {

using namespace std::chrono;

struct sale_spec {
    year_month_day traded, settled;
    const char* code;
    const char* name;
    std::int64_t shares, amount, cost, commission, consumption_tax, transfer_tax;
    std::uint8_t tax_sw;
};

journal_row sell_row(std::int64_t seq, const sale_spec& s) {
    journal_row row;
    row.seq = seq;
    row.kind = journal_kind::sell;
    row.trade_date = s.traded;
    row.settle_date = s.settled;
    row.code = s.code;
    row.name = s.name;
    row.shares = s.shares;
    row.unit_price = s.amount / s.shares;
    row.amount = s.amount;
    row.position_cost = s.cost;
    row.commission = s.commission;
    row.consumption_tax = s.consumption_tax;
    row.transfer_tax = s.transfer_tax;
    row.tax_sw = s.tax_sw;
    row.ledger_text = "0\r\n";
    return row;
}

std::vector<journal_row> journal_of(const std::vector<sale_spec>& sales) {
    std::vector<journal_row> rows;
    journal_row opening;
    opening.seq = 1;
    rows.push_back(opening);
    for (const sale_spec& s : sales)
        rows.push_back(sell_row(static_cast<std::int64_t>(rows.size()) + 1, s));
    return rows;
}

boxes_of_year no_boxes() {
    return [](int) { return year_boxes{}; };
}

// The last trading days of December 2025, settled by the exchange calendar: a sale on Friday
// the 26th settles on Tuesday the 30th, one on Monday the 29th only after the holidays, on
// Monday 5 January.
TEST(YearReport, TheYearOfASaleIsItsSettlementYear) {
    const year_month_day friday = year{2025} / 12 / 26, monday = year{2025} / 12 / 29;
    ASSERT_EQ(settlement_date(friday), year{2025} / 12 / 30);
    ASSERT_EQ(settlement_date(monday), year{2026} / 1 / 5);
    const std::vector<journal_row> rows = journal_of(
        {{friday, settlement_date(friday), "7203", "トヨタ", 100, 300000, 280000, 500, 50, 0, 1},
         {monday, settlement_date(monday), "7203", "トヨタ", 100, 310000, 280000, 500, 50, 0, 1}});
    const year_sales y2025 = sales_of_year(rows, 2025);
    ASSERT_EQ(y2025.sales.size(), 1u);
    EXPECT_EQ(y2025.sales[0].settled, year{2025} / 12 / 30);
    EXPECT_EQ(y2025.total.net, 19450);
    EXPECT_EQ(y2025.monthly_net[11], 19450);
    const year_sales y2026 = sales_of_year(rows, 2026);
    ASSERT_EQ(y2026.sales.size(), 1u);
    EXPECT_EQ(y2026.sales[0].traded, monday);
    EXPECT_EQ(y2026.total.net, 29450);
    EXPECT_EQ(y2026.monthly_net[0], 29450);
    EXPECT_TRUE(sales_of_year(rows, 2024).sales.empty());
}

TEST(YearReport, SalesPerSecurityAndTreatment) {
    std::vector<journal_row> rows = journal_of({
        // Settled later than the next one, posted first.
        {year{2025} / 3 / 10, year{2025} / 3 / 12, "7203", "トヨタ", 100, 500000, 446000, 1700, 185,
         10587, 0},
        {year{2025} / 2 / 3, year{2025} / 2 / 5, "130A", "ベリサーブ", 200, 400000, 420000, 1500,
         150, 0, 0},
        {year{2025} / 5 / 1, year{2025} / 5 / 7, "7203", "トヨタ自動車", 100, 520000, 446000, 1700,
         170, 14686, 0},
        {year{2025} / 6 / 2, year{2025} / 6 / 4, "9984", "ソフトバンクG", 50, 450000, 400000, 1000,
         100, 0, 1},
        // Undone below: it does not count.
        {year{2025} / 6 / 9, year{2025} / 6 / 11, "9984", "ソフトバンクG", 50, 900000, 400000, 1000,
         100, 0, 1},
    });
    journal_row undo;
    undo.seq = 7;
    undo.kind = journal_kind::undo;
    undo.undoes = 6;
    rows.push_back(undo);
    const year_sales y = sales_of_year(in_effect(rows), 2025);

    ASSERT_EQ(y.sales.size(), 4u);
    EXPECT_EQ(y.sales[0].code, "130A");
    EXPECT_EQ(y.sales[1].seq, 2);
    // 500,000 − 446,000 − (1,700 + 185).
    EXPECT_EQ(y.sales[1].fees, 1885);
    EXPECT_EQ(y.sales[1].net, 52115);
    EXPECT_TRUE(y.sales[1].withheld);
    EXPECT_FALSE(y.sales[3].withheld);

    ASSERT_EQ(y.withheld.securities.size(), 2u);
    EXPECT_EQ(y.withheld.securities[0].code, "130A");
    EXPECT_EQ(y.withheld.securities[0].totals.net, -21650);
    EXPECT_EQ(y.withheld.securities[1].code, "7203");
    EXPECT_EQ(y.withheld.securities[1].name, "トヨタ自動車");
    EXPECT_EQ(y.withheld.securities[1].totals.shares, 200);
    EXPECT_EQ(y.withheld.securities[1].totals.proceeds, 1020000);
    EXPECT_EQ(y.withheld.securities[1].totals.cost, 892000);
    EXPECT_EQ(y.withheld.securities[1].totals.fees, 3755);
    EXPECT_EQ(y.withheld.securities[1].totals.net, 124245);
    EXPECT_EQ(y.withheld.total.net, 102595);
    ASSERT_EQ(y.own_return.securities.size(), 1u);
    EXPECT_EQ(y.own_return.total.net, 48900);
    EXPECT_EQ(y.total.net, 151495);
    EXPECT_EQ(y.total.proceeds, 1870000);

    // The broker: −21,650 withholds nothing; 30,465 → 4,665 + 1,523; 102,595 → 15,712 + 5,129.
    EXPECT_EQ(y.sales[0].broker.national, 0);
    EXPECT_EQ(y.sales[1].broker.national, 4665);
    EXPECT_EQ(y.sales[1].broker.local, 1523);
    EXPECT_EQ(y.sales[2].broker.national, 15712 - 4665);
    EXPECT_EQ(y.broker_withheld, 15712 + 5129);
    // The journal took 20.315 % of each sale's own gain, with nothing back for the loss.
    EXPECT_EQ(y.journal_withheld, 10587 + 14686);

    EXPECT_EQ(y.monthly_net[1], -21650);
    EXPECT_EQ(y.monthly_net[2], 52115);
    EXPECT_EQ(y.monthly_net[4], 72130);
    EXPECT_EQ(y.monthly_net[5], 48900);
    EXPECT_EQ(y.running_net[2], 30465);
    EXPECT_EQ(y.running_net[11], 151495);
}

// 2024 in the journal ends with a loss of 100,000 and carries it, with what is left of 2022's
// typed loss, into the worked example of 2025.
TEST(YearReport, EarlierYearsOfTheJournalFeedTheCarriedLosses) {
    const std::vector<journal_row> rows = journal_of({
        {year{2024} / 9 / 2, year{2024} / 9 / 4, "6758", "ソニー", 100, 300000, 398000, 1800, 200,
         0, 1},
        {year{2025} / 2 / 12, year{2025} / 2 / 14, "7203", "トヨタ", 100, 500000, 446000, 1700, 185,
         0, 0},
        {year{2025} / 6 / 2, year{2025} / 6 / 4, "8306", "三菱UFJ", 1000, 1200000, 1078000, 2300,
         250, 0, 0},
        {year{2025} / 11 / 18, year{2025} / 11 / 20, "6758", "ソニー", 100, 300000, 379000, 1200,
         130, 0, 0},
    });
    std::map<int, year_boxes> typed;
    typed[2024] = {0, 0, 0, 30000, 0};
    // The 2025 boxes' carried losses are the journal's to work out and are not read.
    typed[2025] = {20000, 3063, 1, 2, 3, 1000};
    const boxes_of_year boxes = [&](int y) { return typed[y]; };
    // 2024's loss was filed, and 2025's withheld sales are declared to take it.
    std::map<int, year_marks> marked;
    marked[2024].filed = true;
    marked[2025].declared = {0};
    const marks_of_year marks = [&](int y) { return marked[y]; };

    const year_report r2024 = report_of_year(rows, 2024, boxes, marks);
    EXPECT_EQ(r2024.first_year, 2024);
    EXPECT_TRUE(r2024.carried_typed);
    EXPECT_EQ(r2024.statement.net, -100000);
    EXPECT_EQ(r2024.statement.carried_out.three_years_ago, 30000);
    EXPECT_EQ(r2024.statement.carried_out.last_year, 100000);

    const year_report r = report_of_year(rows, 2025, boxes, marks);
    EXPECT_FALSE(r.carried_typed);
    EXPECT_TRUE(r.carried_from_filed);
    EXPECT_EQ(r.inputs.carried_in.three_years_ago, 30000);
    EXPECT_EQ(r.inputs.carried_in.two_years_ago, 0);
    EXPECT_EQ(r.inputs.carried_in.last_year, 100000);
    EXPECT_EQ(r.statement.net, 91235);
    EXPECT_EQ(r.statement.used.three_years_ago, 30000);
    EXPECT_EQ(r.statement.used.last_year, 81235);
    EXPECT_EQ(r.statement.carried_out.two_years_ago, 18765);
    EXPECT_EQ(r.statement.taxable, 0);
    EXPECT_EQ(r.result.national_balance, -(13972 + 3063));
    EXPECT_EQ(r.result.local_balance, -(4561 + 1000));
    EXPECT_EQ(r.offsets.carried_against_dividends, 20000);

    // Unfiled, 2024's loss carries nothing, and the withheld sales left undeclared are not in
    // the return: the dividends typed are taxed as withheld.
    marked[2024].filed = false;
    marked[2025].declared.clear();
    const year_report unfiled = report_of_year(rows, 2025, boxes, marks);
    EXPECT_FALSE(unfiled.carried_from_filed);
    EXPECT_EQ(unfiled.inputs.carried_in.last_year, 0);
    EXPECT_EQ(unfiled.inputs.carried_in.three_years_ago, 0);
    EXPECT_EQ(unfiled.result.taxable_dividends, 20000);
    EXPECT_EQ(unfiled.result.national_balance, 0);
    EXPECT_EQ(unfiled.result.local_balance, 0);
    ASSERT_EQ(unfiled.advice.size(), 1u);
    EXPECT_FALSE(unfiled.advice[0].declared);
    // Declared, the gain of 91,235 and the dividends are taxed on 91,000 and 20,000: 16,999 and
    // 5,500 against 17,035 and 5,561 withheld, 36 + 61 yen back.
    EXPECT_EQ(unfiled.advice[0].tax_change, -97);
    EXPECT_EQ(unfiled.advice[0].carry_change, 0);

    // Before the journal, everything is typed.
    typed[2023] = {0, 0, 7, 8, 9};
    const year_report before = report_of_year(rows, 2023, boxes);
    EXPECT_TRUE(before.carried_typed);
    EXPECT_TRUE(before.sales.sales.empty());
    EXPECT_EQ(before.statement.carried_out.two_years_ago, 9);
}

TEST(YearReport, AJournalWithoutSales) {
    const std::vector<journal_row> rows = journal_of({});
    const year_report r = report_of_year(rows, 2026, no_boxes());
    EXPECT_EQ(r.first_year, 2026);
    EXPECT_TRUE(r.sales.sales.empty());
    EXPECT_EQ(r.statement.balance, 0);
    EXPECT_EQ(statement_years(rows, 2026), std::vector<int>{2026});
}

// The statement window's run: a year whose sums go beyond 64 bits is an empty year, and says
// so; any other year is the report itself.
TEST(YearReport, AYearBeyondTheSumsIsEmptyAndSaidSo) {
    const std::int64_t huge = std::numeric_limits<std::int64_t>::max() / 2 + 1;
    const year_month_day day = year(2025) / 3 / 3;
    const std::vector<journal_row> rows = journal_of({
        {day, day, "7203", "A", 1, huge, 0, 0, 0, 0, 1},
        {day, day, "7203", "A", 1, huge, 0, 0, 0, 0, 1},
    });
    EXPECT_THROW(report_of_year(rows, 2025, no_boxes()), calc_error);
    const year_report_run beyond = run_year_report(rows, 2025, no_boxes());
    EXPECT_TRUE(beyond.beyond_range);
    EXPECT_EQ(beyond.report.year, 2025);
    EXPECT_TRUE(beyond.report.sales.sales.empty());
    const year_report_run fine = run_year_report(rows, 2024, no_boxes());
    EXPECT_FALSE(fine.beyond_range);
    EXPECT_EQ(fine.report.year, 2024);
}

TEST(YearReport, TheYearsToChooseFrom) {
    const std::vector<journal_row> rows = journal_of(
        {{year{2023} / 12 / 28, year{2024} / 1 / 4, "7203", "", 1, 1000, 900, 0, 0, 0, 1},
         {year{2026} / 12 / 30, year{2027} / 1 / 5, "7203", "", 1, 1000, 900, 0, 0, 0, 1}});
    EXPECT_EQ(statement_years(rows, 2026), (std::vector<int>{2023, 2024, 2025, 2026, 2027}));
}

// A sale of a holding counts the holding's 取得費, whatever cost its row was worked out with (a
// code typed with the last buy's price in the boxes); a sale the rows cannot cost from a
// holding keeps its row's.
TEST(YearReport, ASaleOfAHoldingTakesTheHoldingsCost) {
    std::vector<journal_row> rows = journal_of({});
    const auto buy = [&rows](year_month_day traded, std::int64_t shares, std::int64_t price) {
        journal_row row;
        row.seq = static_cast<std::int64_t>(rows.size()) + 1;
        row.kind = journal_kind::buy;
        row.trade_date = traded;
        row.code = "7203";
        row.shares = shares;
        row.unit_price = price;
        row.amount = shares * price;
        rows.push_back(row);
    };
    buy(year{2025} / 4 / 1, 100, 1000);
    buy(year{2025} / 5 / 1, 100, 2000);
    // Costed at the last buy, 2,000 a share: the holding's is 1,500.
    rows.push_back(sell_row(4, {year{2025} / 6 / 2, year{2025} / 6 / 4, "7203", "トヨタ", 100,
                                250000, 200000, 0, 0, 0, 1}));
    // Beyond what the journal holds: its own cost stays.
    rows.push_back(sell_row(
        5, {year{2025} / 6 / 3, year{2025} / 6 / 5, "9999", "", 100, 50000, 40000, 0, 0, 0, 1}));
    const year_report report = report_of_year(rows, 2025, no_boxes());
    ASSERT_EQ(report.sales.sales.size(), 2u);
    EXPECT_EQ(report.sales.sales[0].cost, 150000);
    EXPECT_EQ(report.sales.sales[0].net, 100000);
    EXPECT_EQ(report.sales.sales[1].cost, 40000);
    EXPECT_EQ(report.statement.cost, 190000);
}

} // namespace
} // namespace torumea

namespace torumea {
namespace {

// A dividend counts in the year it was paid, with the postings of its tax treatment: declared
// with the withheld sales it offsets their loss, and its 所得税 and 住民税 are credited apart.
TEST(YearReport, ADividendPostingCountsInTheYearItWasPaid) {
    std::vector<journal_row> rows =
        journal_of({{std::chrono::year{2025} / 3 / 3, std::chrono::year{2025} / 3 / 5, "7203",
                     "トヨタ", 100, 300000, 360000, 0, 0, 0, 0}});
    journal_row paid;
    paid.seq = 3;
    paid.kind = journal_kind::dividend;
    paid.code = "7203";
    paid.trade_date = std::chrono::year{2024} / 12 / 30;
    paid.settle_date = std::chrono::year{2025} / 3 / 25;
    paid.amount = 100000;
    paid.transfer_tax = 15315;
    paid.local_tax = 5000;
    rows.push_back(paid);
    const marks_of_year declared = [](int) { return year_marks{false, {0}}; };
    const year_report r = report_of_year(rows, 2025, no_boxes(), declared);
    // The loss of 60,000 leaves 40,000 of the dividend taxed: the worked refund of 9,189.
    EXPECT_EQ(r.result.taxable_dividends, 40000);
    EXPECT_EQ(r.result.national_balance, -9189);
    EXPECT_EQ(r.result.local_balance, -3000);
    EXPECT_EQ(report_of_year(rows, 2024, no_boxes(), declared).result.dividends, 0);
    // Undeclared, the withheld account's dividend stays as withheld.
    EXPECT_EQ(report_of_year(rows, 2025, no_boxes()).result.national_balance, 0);
}

} // namespace
} // namespace torumea

namespace torumea {
namespace {

// Each account's postings are its own year: two withheld brokers, one gaining 100,000 and one
// losing as much, declared together get back what the first withheld.
TEST(YearReport, TheAccountsOfTheJournalEachWithholdOnTheirOwn) {
    std::vector<journal_row> rows =
        journal_of({{std::chrono::year{2025} / 3 / 3, std::chrono::year{2025} / 3 / 5, "7203",
                     "トヨタ", 100, 1000000, 900000, 0, 0, 0, 0},
                    {std::chrono::year{2025} / 4 / 1, std::chrono::year{2025} / 4 / 3, "6758",
                     "ソニー", 100, 900000, 1000000, 0, 0, 0, 0}});
    rows[1].account = 1;
    rows[2].account = 2;
    const std::vector<account> accounts{{1, "A証券 特定", "A証券"}, {2, "B証券 特定", "B証券"}};
    const marks_of_year both = [](int) { return year_marks{false, {1, 2}}; };
    const year_report declared = report_of_year(rows, 2025, no_boxes(), both, accounts);
    ASSERT_EQ(declared.accounts.size(), 2u);
    EXPECT_EQ(declared.accounts[0].name, "A証券 特定");
    EXPECT_EQ(declared.result.accounts[0].withheld_national, 15315);
    EXPECT_EQ(declared.result.national_balance, -15315);
    EXPECT_EQ(declared.result.local_balance, -5000);
    const year_report apart = report_of_year(rows, 2025, no_boxes(), {}, accounts);
    EXPECT_EQ(apart.result.national_balance, 0);
    ASSERT_EQ(apart.advice.size(), 2u);
    // Declaring the loss alone changes nothing this year but carries it on.
    EXPECT_EQ(apart.advice[1].tax_change, 0);
    EXPECT_EQ(apart.advice[1].carry_change, 100000);
}

} // namespace
} // namespace torumea
