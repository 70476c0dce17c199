// Holdings per account: each 特定 and NISA account costed on its own, one pool per security
// across the `general` accounts, transfers keeping the cost or at the day's price, totals.
#include "core/record/global_ram.h"
#include "core/tax/account_moves.h"
#include "core/tax/holdings.h"
#include "core/trades/holding_sale.h"

#include "tests/core/account_fixture.h"
#include "tests/core/holding_rows.h"

#include <gtest/gtest.h>

namespace torumea {
namespace {

using namespace test_rows;

using testing::account_with;

// Two brokers' 一般口座 (1, 2), a 特定口座 (3), a withheld one (4) and an old NISA (5).
const std::vector<account> accounts = {
    account_with(1, account_kind::general), account_with(2, account_kind::general),
    account_with(3, account_kind::specified), account_with(4, account_kind::specified_withheld),
    account_with(5, account_kind::old_nisa)};

// Takes the row by value and hands back the changed copy, so it can wrap a `buy` or `sell` inside
// an initializer list. Splits are left unwrapped, since they name no account.
journal_row in(std::int64_t account, journal_row row) {
    row.account = account;
    return row;
}

// Starts from a `buy` row to get the date, code and shares filled in, then turns it into a
// transfer with both ends set. A price of 0 means the shares move at their cost; any other price
// becomes their cost in the receiving account, as 100 shares at 800 arrive costing 80,000.
journal_row transfer(std::int64_t seq, std::chrono::year_month_day date, std::int64_t from,
                     std::int64_t to, std::int64_t shares, std::int64_t price = 0) {
    journal_row row = buy(seq, date, "7203", shares, price, 0, 0);
    row.kind = journal_kind::transfer;
    row.account = from;
    row.to_account = to;
    return row;
}

// The field order matters, because the tests fill this by position: account, shares, total cost,
// then cost per share.
struct expected {
    std::int64_t account, shares, cost, unit;
};

// Compares by position, so `want` must list the holdings in the order `work_out_holdings` returns
// them, here by rising account id. Each holding must also be without a fault, so tests of refused
// sales check their fields themselves. The size is asserted first so that the loop can't index
// past the end of `held`; a mismatch leaves this helper but not the test that called it.
void expect_holdings(const std::vector<holding>& held, const std::vector<expected>& want) {
    ASSERT_EQ(held.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(held[i].fault, holding_fault::none);
        EXPECT_EQ(held[i].account, want[i].account);
        EXPECT_EQ(held[i].shares, want[i].shares);
        EXPECT_EQ(held[i].cost, want[i].cost);
        EXPECT_EQ(held[i].unit_cost, want[i].unit);
    }
}

// Uses seq 1 to 3, so rows a test adds start at 4. The three prices differ so that a pooled unit
// cost can be told from an account's own.
std::vector<journal_row> two_brokers() {
    return {in(1, buy(1, day(2025, 4, 1), "7203", 100, 1000, 0, 0)),
            in(2, buy(2, day(2025, 4, 2), "7203", 100, 1200, 0, 0)),
            in(3, buy(3, day(2025, 4, 3), "7203", 100, 2000, 0, 0))};
}

// One pool across the general accounts: 200 shares at 220,000, unit 1,100, each account's half
// at 110,000; the 特定口座 apart at 2,000.
TEST(AccountHoldings, TheGeneralAccountsOfTwoBrokersShareOnePool) {
    std::vector<journal_row> rows = two_brokers();
    expect_holdings(work_out_holdings(rows, accounts),
                    {{1, 100, 110000, 1100}, {2, 100, 110000, 1100}, {3, 100, 200000, 2000}});
    // 50 sold at A take the pool's unit: 55,000, not A's own 1,000 a share.
    rows.push_back(in(1, sell(4, day(2025, 5, 1), "7203", 50)));
    // The pool falls to 150 shares at 165,000, and each account's cost follows its own count: 50 ×
    // 1,100 and 100 × 1,100. Account 2's figures are unchanged by account 1's sale.
    expect_holdings(work_out_holdings(rows, accounts),
                    {{1, 50, 55000, 1100}, {2, 100, 110000, 1100}, {3, 100, 200000, 2000}});
    // The costs are keyed by the sale's seq.
    EXPECT_EQ(costs_of_sales(rows, accounts).at(4), 55000);
    // Without the accounts' kinds each account is its own pool.
    EXPECT_EQ(costs_of_sales(rows).at(4), 50000);
}

// Account 2 holds 100 shares, so a sale of 150 fails although the pool would cover it. The fault
// marks both accounts that share the pool, since their common cost can no longer be worked out,
// and leaves the separate account 3 alone. The failed sale gets no entry among the costs, not a
// zero one.
TEST(AccountHoldings, AnAccountSellsOnlyItsOwnSharesOfAPool) {
    std::vector<journal_row> rows = two_brokers();
    rows.push_back(in(2, sell(4, day(2025, 5, 1), "7203", 150))); // the pool holds 200
    const std::vector<holding> held = work_out_holdings(rows, accounts);
    ASSERT_EQ(held.size(), 3u);
    EXPECT_EQ(held[0].fault, holding_fault::sold_beyond_held);
    EXPECT_EQ(held[1].fault, holding_fault::sold_beyond_held);
    EXPECT_EQ(held[1].fault_seq, 4);
    EXPECT_EQ(held[2].account, 3);
    EXPECT_EQ(held[2].fault, holding_fault::none);
    EXPECT_FALSE(costs_of_sales(rows, accounts).contains(4));
}

// Account 3 goes from 100 shares at 200,000 to 60 at 120,000, then takes in 100 at 80,000: 160
// shares at 200,000, or 1,250 each. Account 5 is emptied by its transfer and drops out of the
// result, which is why four holdings are expected from five accounts. Moving 30 shares inside the
// general pool changes the counts but not the unit of 1,100.
TEST(AccountHoldings, ATransferKeepsTheCostAndOneAtAPriceTakesItAsTheCost) {
    std::vector<journal_row> rows = two_brokers();
    rows.push_back(transfer(4, day(2025, 6, 2), 3, 4, 40)); // 40 × 2,000
    rows.push_back(in(5, buy(5, day(2023, 3, 1), "7203", 100, 500, 0, 0)));
    rows.push_back(transfer(6, day(2027, 12, 31), 5, 3, 100, 800)); // at 800: 80,000
    rows.push_back(transfer(7, day(2025, 6, 3), 1, 2, 30));         // within the pool
    expect_holdings(work_out_holdings(rows, accounts), {{1, 70, 77000, 1100},
                                                        {2, 130, 143000, 1100},
                                                        {3, 160, 200000, 1250},
                                                        {4, 40, 80000, 2000}});
    // Account 4 holds 40 shares, so moving 41 out is one too many. The fault must name this
    // transfer, seq 8, and not the trial sale passed to `holding_with`, which comes after it.
    rows.push_back(transfer(8, day(2028, 1, 4), 4, 3, 41));
    const holding over = holding_with(rows, accounts, in(4, sell(0, day(2028, 1, 5), "7203", 1)));
    EXPECT_EQ(over.fault, holding_fault::sold_beyond_held);
    EXPECT_EQ(over.fault_seq, 8);
}

TEST(AccountHoldings, TotalsPerAccountAndInAll) {
    const std::vector<journal_row> rows = two_brokers();
    const std::vector<holding> held = work_out_holdings(rows, accounts);
    // Prices pair with `held` by index. The missing second price leaves account 2 without a worth,
    // yet its cost still counts in the overall total: 110,000 + 110,000 + 200,000 = 420,000.
    const std::vector<std::optional<std::int64_t>> prices = {1500, std::nullopt, 2100};
    const global_ram ram = default_ram();
    const std::vector<account_total> totals = totals_by_account(ram, held, prices);
    ASSERT_EQ(totals.size(), 3u);
    EXPECT_EQ(totals[0].account, 1);
    EXPECT_EQ(totals[0].total.cost, 110000);
    ASSERT_TRUE(totals[0].total.worth);
    EXPECT_EQ(totals[0].total.worth->market_value, 150000);
    EXPECT_FALSE(totals[1].total.worth);
    EXPECT_EQ(totals[2].total.cost, 200000);
    EXPECT_EQ(total_of(ram, held, prices).cost, 420000);
}

// In a NISA account a holding's worth owes no transfer tax; in a taxable one it does.
TEST(AccountHoldings, ANisaHoldingsWorthIsUntaxed) {
    // Works on a copy because the shared `accounts` is const; account 1 becomes the NISA one and
    // account 3 stays taxable.
    std::vector<account> kinds = accounts;
    kinds[0].kind = account_kind::nisa_growth;
    const std::vector<journal_row> rows = {in(1, buy(1, day(2025, 4, 1), "7203", 100, 1000, 0, 0)),
                                           in(3, buy(2, day(2025, 4, 1), "7203", 100, 1000, 0, 0))};
    const std::vector<holding> held = work_out_holdings(rows, kinds);
    const global_ram ram = default_ram();
    const holding_worth taxable = worth_in_account(ram, held[1], 2000, account_kind::specified);
    EXPECT_GT(taxable.transfer_tax, 0);
    const holding_worth nisa = worth_in_account(ram, held[0], 2000, account_kind::nisa_growth);
    EXPECT_EQ(nisa.transfer_tax, 0);
    EXPECT_EQ(nisa.net_profit, nisa.proceeds - 100000);
    // Both holdings have the same shares, cost and price, so the tax must be the whole difference
    // between their net profits.
    EXPECT_EQ(nisa.net_profit, taxable.net_profit + taxable.transfer_tax);
    // The kinds are passed here so that the totals can tell which account is untaxed; they must
    // give the same figures as the single-holding calls above.
    const std::vector<account_total> totals = totals_by_account(ram, held, {2000, 2000}, kinds);
    ASSERT_EQ(totals.size(), 2u);
    EXPECT_EQ(totals[0].total.worth->transfer_tax, 0);
    EXPECT_EQ(totals[0].total.worth->net_profit, nisa.net_profit);
    EXPECT_EQ(totals[1].total.worth->transfer_tax, taxable.transfer_tax);
}

// Accounts as above with the NISA's 成長投資枠 (6) and an old つみたて (7) besides.
std::vector<account> with_nisa() {
    // Adds to a copy, so tests that use `accounts` directly still see five.
    std::vector<account> all = accounts;
    all.push_back(account_with(6, account_kind::nisa_growth));
    all.push_back(account_with(7, account_kind::old_tsumitate));
    return all;
}

TEST(AccountMoves, ATransferKeepsTheCostAndIsRefusedBeyondWhatIsHeld) {
    std::vector<journal_row> rows = two_brokers();
    // The empty last field means no price is given, so the shares move at cost.
    const auto asked = [](std::int64_t from, std::int64_t to, std::int64_t shares) {
        return transfer_request{"7203", "トヨタ", shares, from, to, day(2025, 6, 2), std::nullopt};
    };
    const transfer_result moved = transfer_of(rows, with_nisa(), asked(3, 4, 40));
    ASSERT_EQ(moved.refusal, transfer_refusal::none);
    EXPECT_EQ(moved.held, 100);
    EXPECT_EQ(moved.row.kind, journal_kind::transfer);
    EXPECT_EQ(moved.row.position_cost, 80000); // 40 × 2,000
    EXPECT_EQ(moved.row.account, 3);
    EXPECT_EQ(moved.row.to_account, 4);
    // The planned row joins the journal only here, and the test gives it the next seq itself.
    // Account 3 is then down to 60 shares, which the refusals below depend on.
    rows.push_back(moved.row);
    rows.back().seq = 4;
    expect_holdings(work_out_holdings(rows, with_nisa()), {{1, 100, 110000, 1100},
                                                           {2, 100, 110000, 1100},
                                                           {3, 60, 120000, 2000},
                                                           {4, 40, 80000, 2000}});

    struct refused_case {
        transfer_request request;
        transfer_refusal refusal;
    };
    // Some cases also fix which refusal wins. Account 6 holds nothing, yet moving out of it
    // without a price gives `needs_price`, not `more_than_held`. Account 0 as the source counts as
    // holding nothing, while 9 as the destination is unknown.
    const refused_case refused[] = {
        {asked(3, 4, 61), transfer_refusal::more_than_held},
        {asked(3, 3, 1), transfer_refusal::same_account},
        {asked(3, 9, 1), transfer_refusal::unknown_account},
        {asked(3, 4, 0), transfer_refusal::no_shares},
        {asked(3, 6, 1), transfer_refusal::into_nisa},
        {asked(6, 3, 1), transfer_refusal::needs_price},
        {asked(0, 3, 1), transfer_refusal::more_than_held}, // nothing held in no account
    };
    for (const refused_case& c : refused)
        EXPECT_EQ(transfer_of(rows, with_nisa(), c.request).refusal, c.refusal)
            << c.request.from_account << " → " << c.request.to_account;
}

// 旧つみたてNISA bought in 2018 ends with 2037; its 100 shares move to the 特定口座 at 800, their
// cost from then on.
TEST(AccountMoves, AnOldNisasEndMovesItsSharesAtTheDaysPrice) {
    // The purchase year counts as the first: 2018 to 2037 is twenty years, 2019 to 2023 is five. A
    // kind without such an end gives no year.
    EXPECT_EQ(old_nisa_last_year(account_kind::old_tsumitate, std::chrono::year(2018)),
              std::chrono::year(2037));
    EXPECT_EQ(old_nisa_last_year(account_kind::old_nisa, std::chrono::year(2019)),
              std::chrono::year(2023));
    EXPECT_EQ(old_nisa_last_year(account_kind::nisa_growth, std::chrono::year(2024)), std::nullopt);
    std::vector<journal_row> rows = {in(7, buy(1, day(2018, 3, 1), "7203", 100, 500, 0, 0))};
    // No share count is passed: the move takes the 100 shares held. Their new cost is 100 × 800 =
    // 80,000 in place of the 50,000 paid.
    const transfer_result end =
        old_nisa_end_move(rows, with_nisa(), 7, 3, "7203", day(2037, 12, 30), 800);
    ASSERT_EQ(end.refusal, transfer_refusal::none);
    EXPECT_EQ(end.row.shares, 100);
    EXPECT_EQ(end.row.unit_price, 800);
    EXPECT_EQ(end.row.position_cost, 80000);
    rows.push_back(end.row);
    rows.back().seq = 2;
    // Account 7 has nothing left and is no longer listed.
    expect_holdings(work_out_holdings(rows, with_nisa()), {{3, 100, 80000, 800}});
    EXPECT_EQ(old_nisa_end_move(rows, with_nisa(), 3, 4, "7203", day(2038, 1, 4), 800).refusal,
              transfer_refusal::unknown_account); // not an old NISA account
}

// An old NISA holding's period runs from its oldest shares held: shares sold out and bought again
// start it again, a split keeps it, and another kind or nothing held has none.
TEST(AccountMoves, AnOldNisaHoldingsPeriodRunsFromItsOldestSharesHeld) {
    // For account 5, the 2019 shares are sold out in 2020, so the period starts again in 2021. The
    // split makes those 100 shares 200, the 2023 purchase makes 300, and selling 250 leaves 50. As
    // the count never reaches zero after 2021, the start stays there and the last year is 2025.
    // Without the split only 200 would be held, too few for that sale.
    const std::vector<journal_row> rows = {in(5, buy(1, day(2019, 3, 1), "7203", 100, 500, 0, 0)),
                                           in(5, sell(2, day(2020, 3, 1), "7203", 100)),
                                           in(5, buy(3, day(2021, 3, 1), "7203", 100, 500, 0, 0)),
                                           split(4, day(2022, 1, 4), "7203", 2, 1),
                                           in(5, buy(5, day(2023, 3, 1), "7203", 100, 500, 0, 0)),
                                           in(5, sell(6, day(2023, 6, 1), "7203", 250)),
                                           in(7, buy(7, day(2018, 3, 1), "7203", 100, 500, 0, 0)),
                                           in(3, buy(8, day(2018, 3, 1), "7203", 100, 500, 0, 0)),
                                           in(5, buy(9, day(2019, 3, 1), "8306", 100, 500, 0, 0)),
                                           in(5, sell(10, day(2019, 3, 1), "8306", 100))};
    EXPECT_EQ(old_nisa_holding_last_year(rows, with_nisa(), 5, "7203"), std::chrono::year(2025));
    EXPECT_EQ(old_nisa_holding_last_year(rows, with_nisa(), 7, "7203"), std::chrono::year(2037));
    EXPECT_EQ(old_nisa_holding_last_year(rows, with_nisa(), 3, "7203"), std::nullopt);
    EXPECT_EQ(old_nisa_holding_last_year(rows, with_nisa(), 5, "8306"), std::nullopt);
    // Its sale undone, the 2019 shares are held again.
    std::vector<journal_row> undone = rows;
    // Row 11 undoes row 2, the 2020 sale, so the holding is never empty and its period runs from
    // 2019 to 2023. The row goes into a copy, leaving `rows` as the checks above used it.
    undone.push_back(undo(11, 2));
    EXPECT_EQ(old_nisa_holding_last_year(undone, with_nisa(), 5, "7203"), std::chrono::year(2023));
}

} // namespace
} // namespace torumea
