// The year's figures for the return: the broker's withholding, the offset against dividends,
// carried losses and the tax due, against figures worked out by hand.
#include "core/tax/year_statement.h"

#include "core/numbers/numbers.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace torumea {
namespace {

using namespace std::chrono;

// A sale whose 差引金額 is net: proceeds of 1,000,000, fees of 1,000.
statement_sale sale(std::int64_t net, bool withheld = true, int month = 3) {
    // The cost is worked back so that proceeds − cost − fees gives net: a net of −40,000 makes it
    // 1,039,000. A net above 999,000 makes the cost negative. Sales of the same month share a
    // date, so only their place in the vector orders them.
    return {year{2025} / month / 10, 1000000, 1000000 - 1000 - net, 1000, withheld};
}

// Uses EXPECT, not ASSERT, so one wrong year does not hide the others. A failure is reported at a
// line in here, not at the calling test's line.
void expect_losses(const carried_losses& got, const carried_losses& want) {
    EXPECT_EQ(got.three_years_ago, want.three_years_ago);
    EXPECT_EQ(got.two_years_ago, want.two_years_ago);
    EXPECT_EQ(got.last_year, want.last_year);
}

// 2025: losses carried in from 2022 and 2024, three withheld sales and dividends.
TEST(YearStatement, WorkedExampleOf2025) {
    year_inputs in{};
    // The nets are 52,115, 119,450 and −80,330. The year to date stands at 171,565 before the last
    // sale brings it to 91,235, and the withholding expected below is that of the final figure,
    // not of the peak.
    in.sales = {{year{2025} / 2 / 14, 500000, 446000, 1885, true},
                {year{2025} / 6 / 3, 1200000, 1078000, 2550, true},
                {year{2025} / 11 / 20, 300000, 379000, 1330, true}};
    in.dividends = 20000;
    in.dividend_tax_withheld = 4063; // 20.315 % of 20,000
    // The braces run from the oldest year to the newest: 2022, 2023, 2024.
    in.carried_in = {30000, 0, 100000};
    const year_statement y = work_out_year(in);
    EXPECT_EQ(y.proceeds, 2000000);
    EXPECT_EQ(y.cost, 1903000);
    EXPECT_EQ(y.fees, 5765);
    EXPECT_EQ(y.net, 91235);
    // 91,235 × 15.315 % = 13,972.64; × 5 % = 4,561.75.
    EXPECT_EQ(y.withheld_national, 13972);
    EXPECT_EQ(y.withheld_local, 4561);
    // 2022 uses 30,000; 2024 uses 61,235 against the gain and 20,000 against the dividends.
    expect_losses(y.used, {30000, 0, 81235});
    // Each remainder moves one year back: 100,000 − 81,235 = 18,765 goes from last_year to
    // two_years_ago. The last_year place is for this year's own loss, and a year that ends in a
    // gain has none.
    expect_losses(y.carried_out, {0, 18765, 0});
    EXPECT_EQ(y.taxable, 0);
    EXPECT_EQ(y.national_tax, 0);
    EXPECT_EQ(y.local_tax, 0);
    // A negative balance is money to come back: no tax is due, so all 22,596 withheld is returned.
    EXPECT_EQ(y.balance, -(13972 + 4561 + 4063));

    // The same inputs seen line by line: 91,235 + 20,000 carried losses here must equal the 30,000
    // + 81,235 in y.used.
    const offset_lines o = offsets_of(in);
    EXPECT_EQ(o.gain, 91235);
    EXPECT_EQ(o.loss, 0);
    EXPECT_EQ(o.loss_against_dividends, 0);
    EXPECT_EQ(o.carried_against_gain, 91235);
    EXPECT_EQ(o.carried_against_dividends, 20000);
    EXPECT_EQ(o.gain_after, 0);
    EXPECT_EQ(o.dividends_after, 0);
}

TEST(YearStatement, BrokerWithholdingRefundsAfterALoss) {
    // The sale kept for the own return in between takes nothing and does not count.
    const std::vector<statement_sale> sales = {sale(100000), sale(-40000), sale(500000, false),
                                               sale(-90000), sale(70001)};
    const std::vector<withholding_step> steps = broker_withholding(sales);
    // ASSERT stops the test here, because the indexing below would read past the end of a shorter
    // vector.
    ASSERT_EQ(steps.size(), 5u);
    // Year to date 100,000: 15,315 and 5,000.
    EXPECT_EQ(steps[0].national, 15315);
    EXPECT_EQ(steps[0].local, 5000);
    // 60,000: 9,189 and 3,000, so 6,126 and 2,000 come back.
    EXPECT_EQ(steps[1].national, -6126);
    EXPECT_EQ(steps[1].local, -2000);
    // A sale without withholding still has its step, of zero, so steps and sales share their
    // indexes.
    EXPECT_EQ(steps[2].national, 0);
    EXPECT_EQ(steps[2].local, 0);
    // −30,000: nothing is withheld so far, the rest comes back.
    EXPECT_EQ(steps[3].national, -9189);
    EXPECT_EQ(steps[3].local, -3000);
    // 40,001: 6,126.15 and 2,000.05, each truncated.
    EXPECT_EQ(steps[4].national, 6126);
    // The 40,001 is −30,000 + 70,001: the running figure has to keep its loss. Counting again from
    // zero would take 3,500 here.
    EXPECT_EQ(steps[4].local, 2000);

    year_inputs in{};
    in.sales = sales;
    const year_statement y = work_out_year(in);
    // The year's withholding is the sum of the signed steps: 15,315 − 6,126 − 9,189 + 6,126.
    EXPECT_EQ(y.withheld_national, 6126);
    EXPECT_EQ(y.withheld_local, 2000);
    // The return covers all: 540,001 → 540,000 taxable.
    EXPECT_EQ(y.net, 540001);
    EXPECT_EQ(y.taxable, 540000);
    // 81,000 + 1,701 → 82,700; 27,000.
    EXPECT_EQ(y.national_tax, 82700);
    EXPECT_EQ(y.local_tax, 27000);
    EXPECT_EQ(y.balance, 82700 + 27000 - 6126 - 2000);
}

// The four figures of want stand in the order income, reconstruction, national and local tax.
struct tax_case {
    const char* name;
    std::int64_t taxable;
    tax_lines want;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// tax_case. Without it a failure would show the parameter as raw bytes.
void PrintTo(const tax_case& c, std::ostream* os) {
    *os << c.name;
}

class TaxOn : public ::testing::TestWithParam<tax_case> {};

// Each figure is cut before the next is made from it: 15 % income tax, 2.1 % of that cut to the
// yen, then their sum cut to the hundred. Local tax is 5 %, cut to the hundred on its own.
TEST_P(TaxOn, TruncatesAsTheFormsDo) {
    const tax_case& c = GetParam();
    const tax_lines t = tax_on(c.taxable);
    EXPECT_EQ(t.income_tax, c.want.income_tax);
    EXPECT_EQ(t.reconstruction_tax, c.want.reconstruction_tax);
    EXPECT_EQ(t.national_tax, c.want.national_tax);
    EXPECT_EQ(t.local_tax, c.want.local_tax);
}

// The last argument turns each case's name into part of the test's name, so names must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(YearStatement, TaxOn,
                         ::testing::Values(
                             // 185,250 × 2.1 % = 3,890.25; 189,140 → 189,100; 61,750 → 61,700.
                             tax_case{"yen_and_hundreds", 1235000, {185250, 3890, 189100, 61700}},
                             // 150 × 2.1 % = 3.15; 153 → 100; 50 → 0.
                             tax_case{"one_thousand", 1000, {150, 3, 100, 0}},
                             tax_case{"nothing", 0, {0, 0, 0, 0}},
                             tax_case{"exact", 2000000, {300000, 6300, 306300, 100000}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(YearStatement, TaxableIsTruncatedToTheThousand) {
    year_inputs in{};
    in.sales = {sale(1235999, false)};
    const year_statement y = work_out_year(in);
    EXPECT_EQ(y.taxable, 1235000);
    EXPECT_EQ(y.national_tax, 189100);
    EXPECT_EQ(y.local_tax, 61700);
    EXPECT_EQ(y.withheld_national, 0);
    EXPECT_EQ(y.balance, 189100 + 61700);
}

TEST(YearStatement, NetLossOffsetsTheDividendsAndTheOldestLossLapses) {
    year_inputs in{};
    // Only the first sale counts for the broker, whose year to date is then −120,000, so nothing
    // stays withheld. The return nets both sales to −80,000.
    in.sales = {sale(-120000), sale(40000, false)};
    in.dividends = 50000;
    in.dividend_tax_withheld = 10157;
    in.carried_in = {10000, 0, 20000};
    const year_statement y = work_out_year(in);
    EXPECT_EQ(y.net, -80000);
    // The loss takes all of the dividends; nothing is left for the carried losses.
    expect_losses(y.used, {0, 0, 0});
    // 10,000 of three years ago lapses; 30,000 of this year's loss carries on.
    expect_losses(y.carried_out, {0, 20000, 30000});
    EXPECT_EQ(y.taxable, 0);
    EXPECT_EQ(y.withheld_national, 0);
    EXPECT_EQ(y.balance, -10157);

    const offset_lines o = offsets_of(in);
    EXPECT_EQ(o.loss, 80000);
    EXPECT_EQ(o.loss_against_dividends, 50000);
    EXPECT_EQ(o.dividends_after, 0);
}

TEST(YearStatement, DividendsLeftByALossAreTaxed) {
    year_inputs in{};
    in.sales = {sale(-30500, false)};
    in.dividends = 100000;
    in.dividend_tax_withheld = 20315;
    in.carried_in = {0, 5000, 0};
    const year_statement y = work_out_year(in);
    // 100,000 − 30,500 − 5,000 = 64,500 → 64,000.
    expect_losses(y.used, {0, 5000, 0});
    // This year's loss goes before the carried one and is used up by the dividends, so no new loss
    // enters last_year.
    expect_losses(y.carried_out, {0, 0, 0});
    EXPECT_EQ(y.taxable, 64000);
    // 9,600 + 201 → 9,800; 3,200.
    EXPECT_EQ(y.national_tax, 9800);
    EXPECT_EQ(y.local_tax, 3200);
    EXPECT_EQ(y.balance, 9800 + 3200 - 20315);
}

TEST(YearStatement, CarriedLossesAreUsedOldestFirst) {
    year_inputs in{};
    in.sales = {sale(60000)};
    in.dividends = 25000;
    in.carried_in = {50000, 40000, 30000};
    const year_statement y = work_out_year(in);
    // 50,000 against the gain; 10,000 against the gain and 25,000 against the dividends.
    expect_losses(y.used, {50000, 35000, 0});
    // 40,000 − 35,000 = 5,000 moves to three_years_ago, and the untouched 30,000 to two_years_ago.
    expect_losses(y.carried_out, {5000, 30000, 0});
    EXPECT_EQ(y.taxable, 0);
}

// A loss carries on for three years and lapses in the fourth.
TEST(YearStatement, LossesLapseAfterThreeYears) {
    year_inputs in{};
    in.sales = {sale(-100000, false)};
    carried_losses carried = work_out_year(in).carried_out;
    expect_losses(carried, {0, 0, 100000});
    // Each round feeds one year's carried_out to the next as carried_in, so the expected values
    // must stay in this order. An empty year uses nothing and only ages the loss.
    for (const carried_losses want : {carried_losses{0, 100000, 0}, {100000, 0, 0}}) {
        year_inputs empty{};
        empty.carried_in = carried;
        carried = work_out_year(empty).carried_out;
        expect_losses(carried, want);
    }
    // The third year after the loss still uses what it can; the rest lapses.
    year_inputs last{};
    // Of the 100,000 now in three_years_ago, the gain takes 30,000 and the other 70,000 has no
    // later year to go to.
    last.sales = {sale(30000, false)};
    last.carried_in = carried;
    const year_statement y = work_out_year(last);
    expect_losses(y.used, {30000, 0, 0});
    expect_losses(y.carried_out, {0, 0, 0});
    EXPECT_EQ(y.taxable, 0);
}

TEST(YearStatement, AYearWithoutSales) {
    year_inputs in{};
    in.dividends = 123456;
    // 18,907 and 6,172, each truncated by itself; 20.315 % taken in one step would give 25,080.
    in.dividend_tax_withheld = 25079;
    const year_statement y = work_out_year(in);
    EXPECT_EQ(y.proceeds, 0);
    EXPECT_EQ(y.net, 0);
    EXPECT_EQ(y.withheld_national, 0);
    EXPECT_EQ(y.withheld_local, 0);
    EXPECT_EQ(y.taxable, 123000);
    // 18,450 + 387 → 18,800; 6,150 → 6,100.
    EXPECT_EQ(y.national_tax, 18800);
    EXPECT_EQ(y.local_tax, 6100);
    EXPECT_EQ(y.balance, 18800 + 6100 - 25079);

    // Carried losses still meet the dividends.
    in.carried_in = {0, 0, 200000};
    // The dividends and their withholding are still set from above; only the carried losses are
    // new.
    const year_statement offset = work_out_year(in);
    expect_losses(offset.used, {0, 0, 123456});
    expect_losses(offset.carried_out, {0, 76544, 0});
    EXPECT_EQ(offset.balance, -25079);

    EXPECT_EQ(work_out_year(year_inputs{}).balance, 0);
}

// The inputs are reset between the cases, so each exception comes from one bad value alone.
TEST(YearStatement, RefusesNegativeBoxesAndOverflow) {
    year_inputs in{};
    in.dividends = -1;
    EXPECT_THROW(work_out_year(in), calc_error);
    in = {};
    in.carried_in.two_years_ago = -5;
    EXPECT_THROW(work_out_year(in), calc_error);
    in = {};
    in.dividend_tax_withheld = -5;
    EXPECT_THROW(work_out_year(in), calc_error);
    in = {};
    const std::int64_t huge = std::numeric_limits<std::int64_t>::max();
    // Each sale's proceeds fit in 64 bits, but their total does not; it must end in calc_error,
    // not in a wrapped figure.
    in.sales = {{year{2025} / 1 / 6, huge, 0, 0, true}, {year{2025} / 1 / 7, huge, 0, 0, true}};
    EXPECT_THROW(work_out_year(in), calc_error);
}

} // namespace
} // namespace torumea
