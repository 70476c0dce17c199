// The return account by account: each broker's year, which accounts the return holds, 損益通算,
// the carried losses and the national and local tax, against figures worked out by hand.
#include "core/tax/tax_return.h"

#include "core/numbers/numbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace torumea {
namespace {

using namespace std::chrono;
using kind = account_kind;

// A sale whose 差引金額 is net: proceeds of 1,000,000 and fees of 385.
return_sale sale(std::int64_t net, unsigned month = 3) {
    // The cost is solved backwards so that proceeds less cost less fees gives exactly net. A net
    // of -60,000 sets a cost of 1,059,615, and 1,000,000 - 1,059,615 - 385 is -60,000 again.
    return {year{2025} / month / 10, 1000000, 1000000 - 385 - net, 385};
}

// A dividend with 15.315 % and 5 % withheld, each truncated.
return_dividend dividend(std::int64_t gross) {
    // The multiplication comes first because the division is on integers: dividing first would
    // give 0 for a gross below 100,000. A gross of 50,700 gives 7,764 national (7,764.7 cut) and
    // 2,535 local.
    return {year{2025} / 6 / 30, gross, gross * 15315 / 100000, gross * 5 / 100};
}

// Builds an account from bare figures, one sale for each net and one dividend for each gross. The
// defaults leave an account undeclared, with its dividends not taken in.
return_account account(kind k, std::vector<std::int64_t> nets,
                       std::vector<std::int64_t> dividends = {}, bool declared = false,
                       bool dividends_in_account = false) {
    // The initialiser is positional and puts the two flags before the lists, unlike the
    // parameters. Swapping these adjacent bools would still compile and quietly test another case.
    return_account a{k, declared, dividends_in_account, {}, {}};
    unsigned month = 1;
    // Sales fall in successive months from January, so the list order is also the date order. More
    // than twelve nets would run past December into an invalid date.
    for (const std::int64_t net : nets) a.sales.push_back(sale(net, month++));
    for (const std::int64_t gross : dividends) a.dividends.push_back(dividend(gross));
    return a;
}

// Here declared comes second and has no default, so each case has to state whether the withheld
// account enters the return. The order differs from account(), which takes the dividends before
// the flag.
return_account withheld(std::vector<std::int64_t> nets, bool declared,
                        std::vector<std::int64_t> dividends = {}, bool in_account = false) {
    return account(kind::specified_withheld, std::move(nets), std::move(dividends), declared,
                   in_account);
}

// A dividend received outside any withheld account: it sits in a general account without sales,
// which adds no gain or loss. Such an account is in the return without being declared, so the
// dividend and its withheld tax count there.
return_account elsewhere(std::int64_t gross) {
    return account(kind::general, {}, {gross});
}

// The slots run from the oldest year to the latest, as in the braces of the callers. In
// carried_out they are seen from the next return, so this year's own loss stands in last_year.
void expect_losses(const carried_losses& got, const carried_losses& want) {
    EXPECT_EQ(got.three_years_ago, want.three_years_ago);
    EXPECT_EQ(got.two_years_ago, want.two_years_ago);
    EXPECT_EQ(got.last_year, want.last_year);
}

struct return_case {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits and underscores only.
    const char* name;
    return_inputs in;
    // What is left after the losses, with the gain and the dividends each cut down to a whole
    // thousand: 100,500 and 50,700 are taxed as 100,000 and 50,000.
    std::int64_t taxable_gain, taxable_dividends;
    // The balance is tax less withheld, and its rounding depends on the sign. A payment is cut to
    // a hundred, so 15,468 - 15,315 = 153 becomes 100, while a refund stays exact, as in 15,008 -
    // 15,315 = -307.
    std::int64_t national_tax, national_withheld, national_balance;
    // The local figures fit parts of 3 % and 2 %, each cut to a hundred before they are added. A
    // taxable 98,000 gives 2,900 + 1,900 = 4,800, not 4,900; a taxable 3,000 gives 90 and 60, both
    // cut to 0.
    std::int64_t local_tax, local_withheld, local_balance;
};

// The plain tests below use the same suite name without this fixture. They do not clash, because
// gtest registers the parameterised suite under its prefix, as Figures/TaxReturn.
class TaxReturn : public testing::TestWithParam<return_case> {};

TEST_P(TaxReturn, TheTwoTaxesOfTheYear) {
    const return_case& c = GetParam();
    const tax_return r = work_out_return(c.in);
    EXPECT_EQ(r.taxable_gain, c.taxable_gain);
    EXPECT_EQ(r.taxable_dividends, c.taxable_dividends);
    EXPECT_EQ(r.national_tax, c.national_tax);
    // Only tax withheld in accounts that are in the return counts here. An undeclared withheld
    // account with a gain of 200,000 contributes 0, though its broker kept tax on it.
    EXPECT_EQ(r.national_withheld, c.national_withheld);
    EXPECT_EQ(r.national_balance, c.national_balance);
    EXPECT_EQ(r.local_tax, c.local_tax);
    EXPECT_EQ(r.local_withheld, c.local_withheld);
    EXPECT_EQ(r.local_balance, c.local_balance);
    // Accounts left out of the return still get their year's figures, one entry for each input
    // account.
    EXPECT_EQ(r.accounts.size(), c.in.accounts.size());
}

// The expected figures are positional, in the order of return_case. In the case of last year's
// loss, 200,000 - 150,000 leaves 50,000 and a tax of 7,657; the broker knew nothing of the carried
// loss and withheld 30,630, so 22,973 comes back. In the case on the sum of both lines, 60,000 at
// 15.315 % is 9,189, where two separately truncated halves of 4,594 would give 9,188.
INSTANTIATE_TEST_SUITE_P(
    Figures, TaxReturn,
    testing::Values(
        return_case{"loss_offsets_dividends",
                    {{account(kind::specified, {-60000}), elsewhere(100000)}, {}},
                    0,
                    40000,
                    6126,
                    15315,
                    -9189,
                    2000,
                    5000,
                    -3000},
        return_case{"own_return_gain_and_dividends",
                    {{account(kind::specified, {100500}), elsewhere(50700)}, {}},
                    100000,
                    50000,
                    22972,
                    7764,
                    15200,
                    7500,
                    2535,
                    4965},
        return_case{"withheld_gain_not_declared",
                    {{withheld({200000}, false)}, {}},
                    0,
                    0,
                    0,
                    0,
                    0,
                    0,
                    0,
                    0},
        return_case{"withheld_gain_declared",
                    {{withheld({200000}, true)}, {}},
                    200000,
                    0,
                    30630,
                    30630,
                    0,
                    10000,
                    10000,
                    0},
        return_case{"last_years_loss_against_a_declared_withheld_gain",
                    {{withheld({200000}, true)}, {0, 0, 150000}},
                    50000,
                    0,
                    7657,
                    30630,
                    -22973,
                    2500,
                    10000,
                    -7500},
        return_case{"two_withheld_accounts_declared",
                    {{withheld({100000}, true), withheld({-100000}, true)}, {}},
                    0,
                    0,
                    0,
                    15315,
                    -15315,
                    0,
                    5000,
                    -5000},
        return_case{"two_withheld_accounts_not_declared",
                    {{withheld({100000}, false), withheld({-100000}, false)}, {}},
                    0,
                    0,
                    0,
                    0,
                    0,
                    0,
                    0,
                    0},
        return_case{"loss_uses_the_dividends_exactly",
                    {{account(kind::specified, {-100000}), elsewhere(100000)}, {}},
                    0,
                    0,
                    0,
                    15315,
                    -15315,
                    0,
                    5000,
                    -5000},
        return_case{"reconstruction_tax_on_the_sum_of_both_lines",
                    {{account(kind::specified, {30000}), elsewhere(30000)}, {}},
                    30000,
                    30000,
                    9189,
                    4594,
                    4500,
                    3000,
                    1500,
                    1500},
        return_case{"gain_just_below_a_thousand",
                    {{account(kind::general, {100999})}, {}},
                    100000,
                    0,
                    15315,
                    0,
                    15300,
                    5000,
                    0,
                    5000},
        return_case{"gain_at_a_thousand",
                    {{account(kind::general, {101000})}, {}},
                    101000,
                    0,
                    15468,
                    0,
                    15400,
                    5000,
                    0,
                    5000},
        return_case{"local_tax_each_part_to_a_hundred",
                    {{account(kind::specified, {5000})}, {}},
                    5000,
                    0,
                    765,
                    0,
                    700,
                    200,
                    0,
                    200},
        return_case{"local_tax_parts_below_a_hundred",
                    {{account(kind::specified, {3999})}, {}},
                    3000,
                    0,
                    459,
                    0,
                    400,
                    0,
                    0,
                    0},
        return_case{"refund_to_the_yen",
                    {{withheld({100000}, true), account(kind::specified, {-1999})}, {}},
                    98000,
                    0,
                    15008,
                    15315,
                    -307,
                    4800,
                    5000,
                    -200},
        return_case{"payment_to_a_hundred",
                    {{withheld({100000}, true), account(kind::specified, {1600})}, {}},
                    101000,
                    0,
                    15468,
                    15315,
                    100,
                    5000,
                    5000,
                    0},
        return_case{"undeclared_withheld_loss_beside_an_own_return_gain",
                    {{withheld({-80000}, false), account(kind::specified, {50000})}, {}},
                    50000,
                    0,
                    7657,
                    0,
                    7600,
                    2500,
                    0,
                    2500},
        return_case{"undeclared_withheld_gain_beside_a_declared_loss",
                    {{withheld({100000}, false), withheld({-100000}, true)}, {}},
                    0,
                    0,
                    0,
                    0,
                    0,
                    0,
                    0,
                    0},
        return_case{"nisa_outside_the_return",
                    {{account(kind::nisa_growth, {300000}), account(kind::nisa_tsumitate, {-50000}),
                      account(kind::old_nisa, {-70000}), account(kind::specified, {100000})},
                     {}},
                    100000,
                    0,
                    15315,
                    0,
                    15300,
                    5000,
                    0,
                    5000},
        return_case{"dividends_in_a_declared_withheld_account_after_its_loss",
                    {{withheld({-60000}, true, {100000}, true)}, {}},
                    0,
                    40000,
                    6126,
                    6126,
                    0,
                    2000,
                    2000,
                    0},
        return_case{"dividends_in_an_undeclared_withheld_account",
                    {{withheld({-60000}, false, {100000}, true)}, {}},
                    0,
                    0,
                    0,
                    0,
                    0,
                    0,
                    0,
                    0}),
    [](const testing::TestParamInfo<return_case>& info) { return std::string(info.param.name); });

// Withholding looks at one account at a time: the second broker's loss of 100,000 does not lower
// what the first one keeps, although the two nets cancel out.
TEST(TaxReturn, TwoBrokersEachWithholdOnTheirOwnNet) {
    // Broker A gains 150,000 and then loses 50,000: its year end is the tax on 100,000.
    const return_inputs in{{withheld({150000, -50000}, false), withheld({-100000}, false)}, {}};
    const tax_return r = work_out_return(in);
    // An assertion that ends the test, because indexing a shorter vector below would be undefined
    // behaviour.
    ASSERT_EQ(r.accounts.size(), 2u);
    const account_year& a = r.accounts[0];
    EXPECT_EQ(a.proceeds, 2000000);
    // The costs of the two sales, 849,615 and 1,049,615, add up to 1,899,230.
    EXPECT_EQ(a.cost, 2000000 - 770 - 100000);
    EXPECT_EQ(a.fees, 770);
    EXPECT_EQ(a.net, 100000);
    // The tax follows the net of the whole year. Withholding on the first sale alone would have
    // left 22,972.
    EXPECT_EQ(a.withheld_national, 15315);
    EXPECT_EQ(a.withheld_local, 5000);
    EXPECT_EQ(r.accounts[1].net, -100000);
    // A net loss withholds nothing; it does not turn into a negative tax.
    EXPECT_EQ(r.accounts[1].withheld_national, 0);
    EXPECT_EQ(r.accounts[1].withheld_local, 0);
    EXPECT_EQ(a.withheld_national + a.withheld_local, 20315);
    // Neither is declared: nothing to file, and neither loss carries.
    EXPECT_EQ(r.gain, 0);
    expect_losses(r.carried_out, {0, 0, 0});
}

// The NISA gain of 250,000 would swallow the specified account's loss if it were let in, and the
// NISA loss of 40,000 would enlarge it. The carried 100,000 rules out both.
TEST(TaxReturn, NisaSalesPayNoTaxAndNeitherOffsetNorCarry) {
    const return_inputs in{{account(kind::nisa_growth, {250000}),
                            account(kind::nisa_tsumitate, {-40000}),
                            account(kind::specified, {-100000})},
                           {}};
    const tax_return r = work_out_return(in);
    EXPECT_EQ(r.accounts[0].net, 250000);
    EXPECT_EQ(r.accounts[0].withheld_national, 0);
    EXPECT_EQ(r.accounts[0].withheld_local, 0);
    EXPECT_EQ(r.accounts[1].net, -40000);
    EXPECT_EQ(r.gain, 0);
    expect_losses(r.carried_out, {0, 0, 100000});
    EXPECT_EQ(r.national_balance, 0);
    EXPECT_TRUE(is_nisa(kind::old_tsumitate));
    // Declaring does not bring a NISA account in, whereas a general account is in undeclared. For
    // a withheld account the flag decides.
    EXPECT_FALSE(in_return(account(kind::nisa_growth, {}, {}, true)));
    EXPECT_TRUE(in_return(account(kind::general, {})));
    EXPECT_FALSE(in_return(withheld({}, false)));
}

// These cases call account_year_of directly, so they show the broker's year-end settlement alone,
// before any return is worked out.
TEST(TaxReturn, DividendsInAWithheldAccountAreOffsetByItsLossAtTheYearsEnd) {
    // A loss of 60,000 leaves 40,000 of the dividends taxed: 6,126 and 2,000 stay withheld.
    const account_year loss = account_year_of(withheld({-60000}, false, {70000, 30000}, true));
    // The tax is worked out afresh on 100,000 - 60,000 = 40,000. The two dividends had 10,720 +
    // 4,594 = 15,314 withheld, so 9,188 of it is given back.
    EXPECT_EQ(loss.withheld_national, 6126);
    EXPECT_EQ(loss.withheld_local, 2000);
    // A loss beyond the dividends refunds all their tax.
    const account_year larger = account_year_of(withheld({-150000}, false, {100000}, true));
    // The offset stops at zero: the 50,000 of loss beyond the dividends brings no further refund.
    EXPECT_EQ(larger.withheld_national, 0);
    EXPECT_EQ(larger.withheld_local, 0);
    // After a gain the dividends keep their tax, and the sales withhold on the gain.
    const account_year gain = account_year_of(withheld({10000}, false, {100000}, true));
    // The sales add 1,531 (1,531.5 cut) to the 15,315 already taken from the dividend.
    EXPECT_EQ(gain.withheld_national, 1531 + 15315);
    EXPECT_EQ(gain.withheld_local, 500 + 5000);
    // Without 配当受入 the dividends are not offset.
    const account_year apart = account_year_of(withheld({-60000}, false, {100000}, false));
    EXPECT_EQ(apart.withheld_national, 15315);
    EXPECT_EQ(apart.withheld_local, 5000);
    // The offset only refunds: a notice showing less than 15.315 % stays as it is.
    return_account typed = withheld({-10000}, false, {100000}, true);
    // The loss leaves 90,000, on which 15.315 % would be 13,783. That is more than the 10,000
    // shown as withheld, so the lower figure stands.
    typed.dividends[0].national_withheld = 10000;
    EXPECT_EQ(account_year_of(typed).withheld_national, 10000);
    // National and local tax are compared separately: 5 % of 90,000 is 4,500, below the 5,000
    // withheld, so this one does come down.
    EXPECT_EQ(account_year_of(typed).withheld_local, 4500);
}

TEST(TaxReturn, CarriedLossesOldestFirstAgainstTheGainThenTheDividends) {
    // 250,000 of gain and dividends after the loss of 50,000; 2022's 30,000 and 2023's 100,000
    // go first, 2024's 200,000 keeps 80,000.
    const return_inputs in{
        {account(kind::specified, {200000}), account(kind::general, {-50000}), elsewhere(100000)},
        {30000, 100000, 200000}};
    const tax_return r = work_out_return(in);
    // This year's accounts are netted before any carried loss is touched: gain holds 200,000 -
    // 50,000, and taxable_gain further down is what the carried losses leave of it.
    EXPECT_EQ(r.gain, 150000);
    EXPECT_EQ(r.dividends, 100000);
    // The gain of 150,000 takes 30,000, 100,000 and 20,000 from the three years in turn; the
    // dividends then take another 100,000 from the latest one.
    expect_losses(r.used, {30000, 100000, 120000});
    // The slots move on by a year, so the 80,000 left from last_year is carried out under
    // two_years_ago.
    expect_losses(r.carried_out, {0, 80000, 0});
    EXPECT_EQ(r.taxable_gain, 0);
    EXPECT_EQ(r.taxable_dividends, 0);
    // With nothing left to tax, the whole 15,315 withheld on the dividend is refunded.
    EXPECT_EQ(r.national_balance, -15315);
}

TEST(TaxReturn, ALossYearCarriesWhatTheDividendsLeaveAndTheOldestLossLapses) {
    const return_inputs in{{account(kind::specified, {-120000}), elsewhere(20000)},
                           {50000, 10000, 0}};
    const tax_return r = work_out_return(in);
    EXPECT_EQ(r.gain, 0);
    // This year's loss of 120,000 wipes out the 20,000 of dividends first and leaves 100,000 to
    // carry.
    EXPECT_EQ(r.dividends, 0);
    // Nothing positive remains after that, so the older losses go unused.
    expect_losses(r.used, {0, 0, 0});
    // 2022's 50,000 lapses; 2023's 10,000 has a year left; this year's 100,000 three.
    expect_losses(r.carried_out, {10000, 0, 100000});

    // A loss in its last year against a smaller gain: 20,000 of the 50,000 is used, and the other
    // 30,000 lapses instead of moving on.
    const return_inputs small{{account(kind::specified, {20000})}, {50000, 0, 0}};
    const tax_return lapsing = work_out_return(small);
    expect_losses(lapsing.used, {20000, 0, 0});
    expect_losses(lapsing.carried_out, {0, 0, 0});
    EXPECT_EQ(lapsing.taxable_gain, 0);
}

// Each refusal starts from a valid input with one figure spoiled, so that the exception can have
// no other cause.
TEST(TaxReturn, NegativeFiguresAndOverflowAreRefused) {
    return_account bad = elsewhere(100000);
    bad.dividends[0].gross = -1;
    EXPECT_THROW(work_out_return({{bad}, {}}), calc_error);
    // Built anew, since the negative gross from the case before would otherwise still cause the
    // throw.
    bad = elsewhere(100000);
    bad.dividends[0].local_withheld = -1;
    EXPECT_THROW(work_out_return({{bad}, {}}), calc_error);
    // The carried losses are given as positive amounts, and a negative one is refused in the
    // middle slot too.
    EXPECT_THROW(work_out_return({{account(kind::specified, {1000})}, {0, -1, 0}}), calc_error);
    return_account huge = account(kind::specified, {});
    // Each sale is valid by itself, but INT64_MAX + 1 does not fit the sum of the proceeds. Signed
    // overflow is undefined in C++, so the sum has to be refused rather than left to wrap.
    huge.sales = {{year{2025} / 1 / 6, INT64_MAX, 0, 0}, {year{2025} / 1 / 7, 1, 0, 0}};
    EXPECT_THROW(work_out_return({{huge}, {}}), calc_error);
    // No accounts and no carried losses is a valid input and gives a balance of zero, not an
    // error.
    EXPECT_EQ(work_out_return({}).national_balance, 0);
}

} // namespace
} // namespace torumea
