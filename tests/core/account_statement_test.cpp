// The year by account: each broker's withholding on its own sales, NISA apart and untaxed, the
// rows in no account as the statement always took them.
#include "core/tax/account_statement.h"

#include "tests/core/account_fixture.h"

#include <gtest/gtest.h>

namespace torumea {
namespace {

using std::chrono::year;

using testing::account_with;

const std::vector<account> accounts = {account_with(1, account_kind::specified_withheld),
                                       account_with(2, account_kind::specified_withheld),
                                       account_with(3, account_kind::nisa_growth),
                                       account_with(4, account_kind::general)};

// A sale of 1,000,000 without fees whose net is `net`.
journal_row sale(std::int64_t seq, std::int64_t account, std::chrono::year_month_day settled,
                 std::int64_t net, std::uint8_t tax_sw = 0) {
    journal_row row;
    row.seq = seq;
    row.kind = journal_kind::sell;
    row.code = "7203";
    row.trade_date = row.settle_date = settled;
    row.shares = 1000;
    row.unit_price = 1000;
    row.amount = 1000000;
    row.position_cost = 1000000 - net;
    row.account = account;
    row.tax_sw = tax_sw;
    return row;
}

// Broker A's +100,000 withholds 15,315 and 5,000; broker B's −100,000 nothing: each as its
// report shows. Declared, the loss offsets the gain and the 20,315 comes back on the return.
TEST(AccountStatement, TwoBrokersEachWithholdOnTheirOwnSales) {
    const std::vector<journal_row> rows = {sale(1, 2, year(2025) / 9 / 1, -100000),
                                           sale(2, 1, year(2025) / 3 / 3, 100000),
                                           sale(3, 1, year(2024) / 12 / 2, 50000)};
    const std::vector<account_of_year> of = accounts_of_year(rows, accounts, 2025);
    ASSERT_EQ(of.size(), 2u);
    EXPECT_EQ(of[0].account, 1);
    EXPECT_EQ(of[0].sales.sales.size(), 1u); // the 2024 sale is of its own year
    EXPECT_EQ(of[1].account, 2);
    const tax_return declared = return_of_year(of, {0, 0, 0});
    ASSERT_EQ(declared.accounts.size(), 2u);
    EXPECT_EQ(declared.accounts[0].withheld_national, 15315);
    EXPECT_EQ(declared.accounts[0].withheld_local, 5000);
    EXPECT_EQ(declared.accounts[1].withheld_national, 0);
    EXPECT_EQ(declared.accounts[1].net, -100000);
    EXPECT_EQ(declared.gain, 0);
    EXPECT_EQ(declared.national_balance, -15315);
    EXPECT_EQ(declared.local_balance, -5000);
    // Not declared, each broker's withholding is the end of it.
    const tax_return kept = return_of_year(accounts_of_year(rows, accounts, 2025, false), {});
    EXPECT_EQ(kept.accounts[0].withheld_national, 15315);
    EXPECT_EQ(kept.national_withheld, 0);
    EXPECT_EQ(kept.national_balance, 0);
}

// A NISA sale at a gain and one at a loss: 非課税, no withholding, and neither meets the 一般's
// gain in 損益通算 nor carries on.
TEST(AccountStatement, NisaIsApartAndUntaxed) {
    const std::vector<journal_row> rows = {sale(1, 3, year(2025) / 4 / 1, 300000),
                                           sale(2, 3, year(2025) / 5 / 1, -500000),
                                           sale(3, 4, year(2025) / 6 / 2, 100000)};
    const std::vector<account_of_year> of = accounts_of_year(rows, accounts, 2025);
    ASSERT_EQ(of.size(), 2u);
    EXPECT_EQ(of[0].sales.kind, account_kind::nisa_growth);
    const tax_return r = return_of_year(of, {});
    EXPECT_EQ(r.accounts[0].net, -200000);
    EXPECT_EQ(r.accounts[0].withheld_national + r.accounts[0].withheld_local, 0);
    EXPECT_EQ(r.gain, 100000); // the 一般's alone
    EXPECT_EQ(r.carried_out.last_year, 0);
    EXPECT_EQ(r.national_tax, 15315);
    EXPECT_EQ(r.local_tax, 5000);
}

// The rows in no account are the withheld sales (tax_sw 0) and the own return's, as the
// statement takes them.
TEST(AccountStatement, RowsInNoAccountAreTheirTwoKindsOfSale) {
    const std::vector<journal_row> rows = {sale(1, 0, year(2025) / 4 / 1, 100000, 0),
                                           sale(2, 0, year(2025) / 5 / 1, 50000, 1),
                                           sale(3, 0, year(2025) / 2 / 3, -20000, 0)};
    const std::vector<account_of_year> of = accounts_of_year(rows, accounts, 2025);
    ASSERT_EQ(of.size(), 2u);
    EXPECT_EQ(of[0].account, 0);
    EXPECT_EQ(of[0].sales.kind, account_kind::specified_withheld);
    ASSERT_EQ(of[0].sales.sales.size(), 2u);
    EXPECT_EQ(of[0].sales.sales[0].settled, year(2025) / 2 / 3); // in settlement order
    EXPECT_EQ(of[1].sales.kind, account_kind::specified);
    const tax_return r = return_of_year(of, {});
    EXPECT_EQ(r.accounts[0].withheld_national, 12252); // 80,000 × 15.315 %
    EXPECT_EQ(r.gain, 130000);
}

} // namespace
} // namespace torumea
