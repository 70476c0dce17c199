// The calculate runs of the trade windows, from the texts the user typed.
#include "core/trades/trade_runs.h"

#include "core/numbers/number_text.h"

#include <gtest/gtest.h>

namespace torumea {
namespace {

// The typed balance is the cash before the sale, so only the proceeds are added: 1,100,000 − 1,400
// commission − 9,720 tax = 1,088,880. The gain is those figures less the position's total:
// 1,098,600 − 1,001,400 = 97,200, which leaves 87,480 after tax.
TEST(SellRun, WorkedExampleFromTexts) {
    const global_ram ram = default_ram();
    const sell_run run = run_sell(ram, "2,000,000", "1,000", "1100", "1,000", order_kind::market,
                                  order_kind::market);
    ASSERT_TRUE(run.buy && run.sell && run.cash && run.pending);
    EXPECT_EQ(run.buy->total, 1001400);
    EXPECT_EQ(run.buy->break_even, 1003);
    EXPECT_EQ(run.sell->proceeds, 1088880);
    EXPECT_EQ(format_ratio(run.sell->ratio), "8.74 %");
    EXPECT_EQ(run.cash->before, 2000000);
    EXPECT_EQ(format_amount(run.cash->after), "3,088,880");
    // The pending group repeats the sale's tax, its profit after tax and the new balance, in the
    // form post_sell takes them.
    EXPECT_EQ(run.pending->trade_tax, 9720);
    EXPECT_EQ(run.pending->trade_profit, 87480);
    EXPECT_EQ(run.pending->new_cash, 3088880);

    // 950,000 − 1,400 − 1,001,400 = −52,800. A loss still fills every group, and its ratio is
    // taken on the position's total as for a gain.
    const sell_run loss =
        run_sell(ram, "2,000,000", "1,000", "950", "1,000", order_kind::market, order_kind::market);
    ASSERT_TRUE(loss.pending);
    EXPECT_EQ(format_amount(loss.sell->profit), "-52,800");
    EXPECT_EQ(format_ratio(loss.sell->ratio), "-5.27 %");
}

// The two kinds are mixed and then swapped, so a run that passed one kind to both sides, or
// crossed them, would fail on the commissions.
TEST(SellRun, OrderKindsComeFromTheirOwnGroups) {
    const global_ram ram = default_ram();
    const sell_run run =
        run_sell(ram, "0", "1000", "1100", "1000", order_kind::limit, order_kind::market);
    ASSERT_TRUE(run.pending);
    EXPECT_EQ(run.buy->commission, 2000);  // limit
    EXPECT_EQ(run.sell->commission, 1400); // market
    const sell_run other =
        run_sell(ram, "0", "1000", "1100", "1000", order_kind::market, order_kind::limit);
    EXPECT_EQ(other.buy->commission, 1400);
    EXPECT_EQ(other.sell->commission, 2000);
}

TEST(BuyRun, WorkedExampleFromTexts) {
    const global_ram ram = default_ram();
    const buy_run run = run_buy(ram, "2,000,000", "1000", "1000", order_kind::market);
    ASSERT_TRUE(run.buy && run.cash && run.pending);
    EXPECT_EQ(run.buy->total, 1001400);
    EXPECT_EQ(run.cash->after, 998600);
    // buy_money carries the price of one share, not the amount of 1,000,000.
    EXPECT_EQ(run.pending->buy_money, 1000);
    EXPECT_EQ(run.pending->buy_num, 1000);
    EXPECT_EQ(run.pending->new_cash, 998600);
    const buy_run limit = run_buy(ram, "2,000,000", "1000", "1000", order_kind::limit);
    EXPECT_EQ(limit.buy->commission, 2000);
    // Total 1,002,000. A sale at 1,004 with the same 2,000 commission would bring back exactly
    // that, and the expected price is the next yen up.
    EXPECT_EQ(limit.buy->break_even, 1005);
}

// Which groups a run shows before the step where it stops.
TEST(Runs, StopAtTheFailingStep) {
    const global_ram ram = default_ram();
    global_ram free_buy = ram;
    // Without this minimum a buy at price 0 totals 0, which the sale case below needs to reach a
    // position with no cost.
    free_buy.nari_mini = 0;

    const struct {
        const char* name;
        const char *money, *cost, *count;
        bool buy_shown;
    } buys[] = {
        {"empty boxes", "0", "", "", false},
        {"price not a number", "0", "abc", "100", false},
        {"count not a number", "0", "100", "1x", false},
        {"count 0", "0", "1000", "0", false},
        {"amount overflows", "0", "100000", "30000", false},
        {"balance not a number", "abc", "1000", "1000", true},
        {"balance empty", "", "1000", "1000", true},
        {"new balance overflows", "-2,147,483,000", "1000", "1000", true},
    };
    // The buy figures need only price and count, so a bad balance stops the run after them.
    // 100,000 × 30,000 is 3,000,000,000, beyond 32 bits, and stops it before them.
    for (const auto& c : buys) {
        SCOPED_TRACE(c.name);
        const buy_run run = run_buy(ram, c.money, c.cost, c.count, order_kind::market);
        EXPECT_EQ(run.buy.has_value(), c.buy_shown);
        EXPECT_FALSE(run.cash);
        EXPECT_FALSE(run.pending);
    }

    const struct {
        const char* name;
        // A reference, so both records must outlive the table; they are locals of this test.
        const global_ram& ram;
        const char *money, *buy_money, *sell_money, *count;
        bool buy_shown, sell_shown;
    } sells[] = {
        {"buy price not a number", ram, "0", "x", "1100", "1000", false, false},
        {"sale price empty", ram, "0", "1000", "", "1000", false, false},
        {"count empty", ram, "0", "1000", "1100", "", false, false},
        {"count 0", ram, "0", "1000", "1100", "0", false, false},
        {"position total 0", free_buy, "0", "0", "1100", "100", true, false},
        {"sale amount overflows", ram, "0", "1", "2147483647", "2", true, false},
        {"balance not a number", ram, "zero", "1000", "1100", "1000", true, true},
        {"new balance overflows", ram, "2,147,483,000", "1000", "1100", "1000", true, true},
    };
    // The buy group stays empty for a bad sale price too, although the buy does not depend on it:
    // all three trade texts must be readable before anything shows. The balance matters only once
    // both groups are filled.
    for (const auto& c : sells) {
        SCOPED_TRACE(c.name);
        const sell_run run = run_sell(c.ram, c.money, c.buy_money, c.sell_money, c.count,
                                      order_kind::market, order_kind::market);
        EXPECT_EQ(run.buy.has_value(), c.buy_shown);
        EXPECT_EQ(run.sell.has_value(), c.sell_shown);
        EXPECT_FALSE(run.cash);
        EXPECT_FALSE(run.pending);
    }
}

// The record is not const here, because the run stores the direction in in_flag, 255 for a deposit
// and 0 for a withdrawal.
TEST(InOutRun, DepositWithdrawalAndSilentStop) {
    global_ram ram = default_ram();
    in_out_run run = run_in_out(ram, "100,000", "25000", cash_direction::deposit);
    EXPECT_EQ(ram.in_flag, 255);
    ASSERT_TRUE(run.pending);
    EXPECT_EQ(format_amount(run.cash->after), "125,000");

    run = run_in_out(ram, "100,000", "25000", cash_direction::withdrawal);
    EXPECT_EQ(ram.in_flag, 0);
    EXPECT_EQ(run.pending->new_cash, 75000);

    // The choice is stored even when the run then stops.
    run = run_in_out(ram, "100,000", "abc", cash_direction::deposit);
    EXPECT_EQ(ram.in_flag, 255);
    EXPECT_FALSE(run.cash);
    EXPECT_FALSE(run.pending);
    // The flag was 255 before this call, so the 0 proves the store happens even with an empty
    // balance.
    run = run_in_out(ram, "", "5", cash_direction::withdrawal);
    EXPECT_EQ(ram.in_flag, 0);
    EXPECT_FALSE(run.pending);
    // One yen above the largest 32-bit balance stops the run like an unreadable text, with no
    // exception reaching the caller.
    run = run_in_out(ram, "2,147,483,647", "1", cash_direction::deposit);
    EXPECT_FALSE(run.pending);
}

} // namespace
} // namespace torumea
