// Evaluating and posting deposits, withdrawals, buys and sales.
#include "core/trades/trade.h"

#include "core/ledger/file_rw.h"
#include "core/numbers/number_text.h"
#include "core/numbers/numbers.h"
#include "core/tax/calculate.h"
#include "tests/core/ledger_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>

namespace torumea {
namespace {

// The two outcomes the helper below can report; an exception other than calc_error still escapes
// and fails the test.
enum class posting { posted, would_overflow };
// post_sell as a window once asked for it: an overflow reported instead of thrown.
posting try_post_sell(global_ram& ram, std::int32_t new_cash, std::int32_t trade_tax,
                      std::int32_t trade_profit) {
    try {
        post_sell(ram, new_cash, trade_tax, trade_profit);
    } catch (const calc_error&) {
        return posting::would_overflow;
    }
    return posting::posted;
}

// All five figures have the same type, so swapped arguments would compile: the order is total,
// amount, commission, consumption tax, break-even.
void expect_buy(const buy_figures& f, std::int32_t total, std::int32_t amount,
                std::int32_t commission, std::int32_t consumption_tax, std::int32_t break_even) {
    EXPECT_EQ(f.total, total);
    EXPECT_EQ(f.amount, amount);
    EXPECT_EQ(f.commission, commission);
    EXPECT_EQ(f.consumption_tax, consumption_tax);
    EXPECT_EQ(f.break_even, break_even);
}

TEST(EvalBuy, WorkedExamples) {
    global_ram ram = default_ram();
    expect_buy(eval_buy(ram, 1000, 1000, market_order), 1001400, 1000000, 1400, 0, 1003);
    // With the switch on, 5 % of the 1,400 commission is added, 70 yen. The break-even stays
    // 1,003, since 1,002,000 − 1,470 = 1,000,530 falls short of the 1,001,470 paid.
    ram.sotozei_sw = 1;
    expect_buy(eval_buy(ram, 1000, 1000, market_order), 1001470, 1000000, 1400, 70, 1003);
    // A count of 0 leaves no shares to spread the total over, and twice the largest 32-bit price
    // does not fit an amount.
    EXPECT_THROW(eval_buy(ram, 1000, 0, market_order), calc_error);
    EXPECT_THROW(eval_buy(ram, 2147483647, 2, market_order), calc_error);
}

// Under an own tax return the transfer tax is still worked out, 9,720, but not taken from proceeds
// or profit. With tax added, the gain is 1,100,000 − 1,470 − 1,001,470 = 97,060, hence 9,706.
TEST(EvalSell, WorkedExamples) {
    const struct {
        const char* name;
        std::uint8_t tax_sw, sotozei_sw;
        std::int32_t sale_price;
        // The last member, the ratio, is left 0 in the table and not compared; ratio_text holds
        // the expected value.
        sell_figures expected;
        const char* ratio_text;
    } cases[] = {
        {"withholding", 0, 0, 1100, {1088880, 1100000, 1400, 0, 9720, 87480, 0}, "8.74 %"},
        {"own tax return", 1, 0, 1100, {1098600, 1100000, 1400, 0, 9720, 97200, 0}, "9.71 %"},
        {"tax added", 0, 1, 1100, {1088824, 1100000, 1400, 70, 9706, 87354, 0}, "8.72 %"},
        {"loss, withholding", 0, 0, 950, {948600, 950000, 1400, 0, 0, -52800, 0}, "-5.27 %"},
        {"loss, own tax return", 1, 0, 950, {948600, 950000, 1400, 0, 0, -52800, 0}, "-5.27 %"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        global_ram ram = default_ram();
        ram.tax_sw = c.tax_sw;
        ram.sotozei_sw = c.sotozei_sw;
        // The position is worked out with the same switches as the sale, so the consumption tax on
        // the buy is part of the cost.
        const buy_figures position = eval_buy(ram, 1000, 1000, market_order);
        const sell_figures f = eval_sell(ram, position, 1000, c.sale_price, market_order);
        EXPECT_EQ(f.proceeds, c.expected.proceeds);
        EXPECT_EQ(f.amount, c.expected.amount);
        EXPECT_EQ(f.commission, c.expected.commission);
        EXPECT_EQ(f.consumption_tax, c.expected.consumption_tax);
        EXPECT_EQ(f.transfer_tax, c.expected.transfer_tax);
        EXPECT_EQ(f.profit, c.expected.profit);
        EXPECT_EQ(format_ratio(f.ratio), c.ratio_text);
    }
}

// Today's rates: 1,100 shares bought at 1,234 and sold at 1,274 at market, 外税 10 %. The gain
// of 40,919 is taxed 2,045 住民税 + 6,266 所得税及び復興特別所得税 = 8,311 (one step of 20.315 %
// made 8,312). A whole 20 % keeps its one step, 8,183.
TEST(EvalSell, TodaysRatesWithholdAsABrokerDoes) {
    const struct {
        const char* name;
        std::int32_t tax_p;
        // When set, this rate in thousandths of a percent takes the place of tax_p, which is 20 in
        // both cases; empty means tax_p applies.
        std::optional<std::int32_t> milli;
        std::int32_t transfer_tax;
    } cases[] = {{"20.315 %", 20, 20315, 8311}, {"20 %", 20, std::nullopt, 8183}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        global_ram ram = default_ram();
        ram.tax_p = c.tax_p;
        ram.tax_p_milli = c.milli;
        ram.sotozei_sw = 1;
        ram.sotozei_ritu = 10.0f;
        // The cost is 1,357,400 + 1,400 + 140 = 1,358,940. The sale brings 1,401,400 − 1,401 − 140
        // = 1,399,859 before tax, and the difference is the gain of 40,919.
        const buy_figures position = eval_buy(ram, 1234, 1100, market_order);
        EXPECT_EQ(position.total, 1358940);
        EXPECT_EQ(position.consumption_tax, 140);
        const sell_figures f = eval_sell(ram, position, 1100, 1274, market_order);
        EXPECT_EQ(f.amount, 1401400);
        EXPECT_EQ(f.commission, 1401);
        EXPECT_EQ(f.consumption_tax, 140);
        EXPECT_EQ(f.transfer_tax, c.transfer_tax);
        EXPECT_EQ(f.proceeds, 1399859 - c.transfer_tax);
        EXPECT_EQ(f.profit, 40919 - c.transfer_tax);

        // The own tax return takes the same rule on the accumulated profit.
        ram.tax_sw = 1;
        // The trade tax is passed as 0, so the expected total can only come from the accumulated
        // profit.
        post_sell(ram, 1, 0, 40919);
        EXPECT_EQ(ram.total_tax, c.transfer_tax);
    }
}

TEST(EvalSell, RatioIsTheDoubleQuotientRoundedToSingle) {
    const global_ram ram = default_ram();
    const sell_figures f =
        eval_sell(ram, eval_buy(ram, 1000, 1000, market_order), 1000, 1100, market_order);
    // Compared exactly: the division must run in double and be rounded to float once, as float
    // arithmetic throughout could differ in the last digit.
    EXPECT_EQ(f.ratio, static_cast<float>(87480.0 / 1001400.0 * 100.0));
    // A sale that brings in exactly what the position cost.
    const buy_figures even{1098600, 1097000, 1400, 200, 1100};
    // 1,100,000 − 1,400 equals the position's total of 1,098,600, so the gain is exactly 0:
    // neither tax nor loss.
    const sell_figures none = eval_sell(ram, even, 1000, 1100, market_order);
    EXPECT_EQ(none.transfer_tax, 0);
    EXPECT_EQ(none.profit, 0);
    EXPECT_EQ(format_ratio(none.ratio), "0. %");
    // The ratio divides by the position's total, so a total of 0 has to be refused.
    const buy_figures free_position{0, 0, 0, 0, 0};
    EXPECT_THROW(eval_sell(ram, free_position, 1000, 1100, market_order), calc_error);
}

// in_flag alone picks adding or subtracting, and a negative amount is not refused: it turns the
// direction round, so −500 withdrawn adds 500.
TEST(EvalInOut, DirectionFromInFlag) {
    global_ram ram = default_ram();
    ram.in_flag = 255;
    EXPECT_EQ(eval_in_out(ram, 100000, 25000).after, 125000);
    EXPECT_EQ(eval_in_out(ram, 100000, -500).after, 99500);
    ram.in_flag = 0;
    EXPECT_EQ(eval_in_out(ram, 100000, 25000).after, 75000);
    EXPECT_EQ(eval_in_out(ram, 100000, -500).after, 100500);
    EXPECT_EQ(eval_in_out(ram, 100000, 25000).before, 100000);
    // The flag is still 0, so this withdraws 1 from the smallest 32-bit value. That value is
    // written as a difference because 2147483648 is no int literal.
    EXPECT_THROW(eval_in_out(ram, -2147483647 - 1, 1), calc_error);
}

// Entry 0 is the newest. A sale or deposit pushes only the balance history, while a buy pushes the
// price and count too, so the same index in the two histories need not mean the same posting.
TEST(Posting, BuyThenSaleThenDeposit) {
    global_ram ram = default_ram();
    ram.cash_hist[0] = 2000000;
    post_buy(ram, 998600, 1000, 1000);
    post_sell(ram, 2087480, 9720, 87480);
    EXPECT_EQ(ram.cash_hist[0], 2087480);
    EXPECT_EQ(ram.cash_hist[1], 998600);
    EXPECT_EQ(ram.cash_hist[2], 2000000);
    EXPECT_EQ(ram.buy_money_hist[0], 1000);
    EXPECT_EQ(ram.buy_num_hist[0], 1000);
    // One buy has moved the default entry, price 0 and count 100, down to index 1; the sale has
    // not moved it further.
    EXPECT_EQ(ram.buy_money_hist[1], 0);
    EXPECT_EQ(ram.buy_num_hist[1], 100);
    EXPECT_EQ(ram.total_tax, 9720);
    // Under withholding the tax is summed sale by sale, and the profit passed in is not
    // accumulated.
    EXPECT_EQ(ram.total_profit, 0);

    post_in_out(ram, 2112480);
    EXPECT_EQ(ram.cash_hist[0], 2112480);
    EXPECT_EQ(ram.buy_money_hist[0], 1000);
    EXPECT_EQ(ram.buy_num_hist[0], 1000);

    post_sell(ram, 2000000, 0, -52800); // a loss under withholding adds no tax
    EXPECT_EQ(ram.total_tax, 9720);
}

// The tax is worked out afresh from the running profit at each sale, not summed: after the third
// it is 10 % of 70,000 = 7,000, where adding the trade taxes would give 15,000. A negative running
// profit owes 0 and is kept to offset later gains.
TEST(Posting, OwnTaxReturnTaxesTheAccumulatedProfit) {
    global_ram ram = default_ram();
    ram.tax_sw = 1;
    post_sell(ram, 1, 5000, 50000);
    EXPECT_EQ(ram.total_profit, 50000);
    EXPECT_EQ(ram.total_tax, 5000);
    post_sell(ram, 2, 0, -80000);
    EXPECT_EQ(ram.total_profit, -30000);
    EXPECT_EQ(ram.total_tax, 0);
    post_sell(ram, 3, 10000, 100000);
    EXPECT_EQ(ram.total_profit, 70000);
    EXPECT_EQ(ram.total_tax, 7000);
    EXPECT_EQ(ram.cash_hist[0], 3);
}

// The accumulated tax of an own tax return at today's 20.315 %, as the main window shows it.
TEST(Posting, OwnTaxReturnAtAnExactRate) {
    global_ram ram = default_ram();
    ram.tax_sw = 1;
    ram.tax_p = 20;
    ram.tax_p_milli = 20315;
    post_sell(ram, 1, 11555, 56880);
    EXPECT_EQ(ram.total_tax, 11555); // 11,555.172
    post_sell(ram, 2, 0, -80000);
    EXPECT_EQ(ram.total_profit, -23120);
    EXPECT_EQ(ram.total_tax, 0);
    // −23,120 + 26,866 = 3,746. In two parts this is 187 + 573 = 760, the same as one cut of the
    // whole.
    post_sell(ram, 3, 0, 26866);
    EXPECT_EQ(ram.total_profit, 3746);
    EXPECT_EQ(ram.total_tax, 760); // 760.9999, cut toward zero
}

// Every new total must be worked out before the first write, otherwise a throw would leave the
// balance pushed without its tax.
TEST(Posting, OverflowingSaleChangesNothing) {
    global_ram ram = default_ram();
    ram.cash_hist[0] = 42;
    ram.total_tax = 2147483000;
    const global_ram before = ram;
    EXPECT_THROW(post_sell(ram, 99, 1000, 5), calc_error);
    EXPECT_EQ(ledger_text(ram), ledger_text(before));

    // Now the profit total is the one that overflows; under an own tax return it is the sum that
    // grows.
    ram.tax_sw = 1;
    ram.total_profit = 2147483000;
    EXPECT_THROW(post_sell(ram, 99, 0, 1000), calc_error);
    // 2,000,001,000 still fits, but 200 % of it does not, so the failure comes one step later and
    // the profit must still be unchanged.
    ram.total_profit = 2000000000;
    ram.tax_p = 200; // the tax on the new total no longer fits
    EXPECT_THROW(post_sell(ram, 99, 0, 1000), calc_error);
    EXPECT_EQ(ram.cash_hist[0], 42);
    EXPECT_EQ(ram.total_profit, 2000000000);
}

// What a window calls: the overflow comes back as a result, and nothing is posted.
TEST(Posting, TryPostSellReportsTheOverflow) {
    global_ram ram = default_ram();
    ram.total_tax = 2147483000;
    const global_ram before = ram;
    EXPECT_EQ(try_post_sell(ram, 99, 1000, 5), posting::would_overflow);
    EXPECT_EQ(ledger_text(ram), ledger_text(before));
    // The same record accepts a smaller tax after the refusal: 2,147,483,600 lies just below the
    // limit of 2,147,483,647.
    EXPECT_EQ(try_post_sell(ram, 99, 600, 5), posting::posted);
    EXPECT_EQ(ram.total_tax, 2147483600);
    EXPECT_EQ(ram.cash_hist[0], 99);
}

// The expected record is built from the defaults with only the switch and the balance set, so
// comparing the ledger texts catches any other saved field that clearing touched.
TEST(Posting, ClearZeroesBothTotalsAndNothingElse) {
    for (const std::uint8_t tax_sw : {0, 1}) {
        global_ram ram = default_ram();
        ram.tax_sw = tax_sw;
        ram.total_tax = 9720;
        ram.total_profit = -52800;
        ram.cash_hist[0] = 5;
        clear_totals(ram);
        global_ram expected = default_ram();
        expected.tax_sw = tax_sw;
        expected.cash_hist[0] = 5;
        EXPECT_EQ(ledger_text(ram), ledger_text(expected));
    }
}

// Carries the results of each evaluation into its posting, between a real write and read of the
// ledger, so rates and history both pass through the file.
TEST(Posting, LoadedLedgerThroughABuyASaleAndADeposit) {
    namespace fs = std::filesystem;
    const fs::path folder = testing::fresh_folder("torumea-trade");
    const fs::path ledger = folder / "k_cash.dat";
    global_ram start = default_ram();
    start.cash_hist[0] = 2000000;
    file_write(start, ledger);

    // Starts zeroed instead of from default_ram, so the rates used below must have come from the
    // file.
    global_ram ram{};
    ASSERT_EQ(file_read(ram, ledger).state, file_read_result::outcome::loaded);
    const buy_figures bought = eval_buy(ram, 1000, 1000, market_order);
    post_buy(ram, 2000000 - bought.total, 1000, 1000);
    const sell_figures sold = eval_sell(ram, bought, 1000, 1100, market_order);
    // The balance before the sale is the one the buy has just posted: 998,600 + 1,088,880 =
    // 2,087,480.
    post_sell(ram, ram.cash_hist[0] + sold.proceeds, sold.transfer_tax, sold.profit);
    ram.in_flag = 255;
    post_in_out(ram, eval_in_out(ram, ram.cash_hist[0], 25000).after);
    file_write(ram, ledger);

    const std::string text = testing::slurp(ledger);
    // Removed before the checks on the text, so a failing one leaves no folder behind.
    fs::remove_all(folder);
    std::vector<std::string> lines;
    for (std::size_t start_of = 0; start_of < text.size();) {
        const std::size_t end = text.find("\r\n", start_of);
        lines.push_back(text.substr(start_of, end - start_of));
        // Steps over both line-end characters, so the final line end adds no empty entry to the
        // count.
        start_of = end + 2;
    }
    // History entry n takes three lines from 10 + 3n: balance, buy price, buy count. A field added
    // ahead of them in the ledger would shift every index below.
    ASSERT_EQ(lines.size(), 66u);
    // Balances newest first: deposit, sale, buy, the starting balance.
    EXPECT_EQ(lines[10], "2112480");
    EXPECT_EQ(lines[13], "2087480");
    EXPECT_EQ(lines[16], "998600");
    EXPECT_EQ(lines[19], "2000000");
    // The buy's price and count stay at entry 0 after the sale.
    EXPECT_EQ(lines[11], "1000");
    EXPECT_EQ(lines[12], "1000");
    EXPECT_EQ(lines[14], "0");
    EXPECT_EQ(lines[15], "100");
    EXPECT_EQ(lines[41], "9720"); // total_tax
    EXPECT_EQ(lines[42], "0");    // total_profit
}

} // namespace
} // namespace torumea
