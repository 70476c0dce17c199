// The exit table and the sell window's reverse calculation.
#include "core/market/exit_runs.h"
#include "core/market/exit_table.h"

#include "core/market/price_steps.h"
#include "core/tax/calculate.h"

#include "tests/core/todays_rates.h"

#include <gtest/gtest.h>

namespace torumea {
namespace {

using testing::todays_rates;

// The eval_buy and exit_table calls take the order as this one-byte flag, while run_reverse and
// sale_of_holding take the order_kind enum, so both forms stand side by side below.
constexpr std::uint8_t market = market_order;

// Keeps the order of the rows, so that one comparison checks the prices and their sequence
// together.
std::vector<std::int32_t> prices_of(const std::vector<exit_row>& rows) {
    std::vector<std::int32_t> prices;
    for (const exit_row& row : rows) prices.push_back(row.price);
    return prices;
}

TEST(ExitTable, TenStepsEachWayAroundTheWantedPrice) {
    const global_ram ram = todays_rates();
    const buy_figures position = eval_buy(ram, 3500, 200, market);
    // The steps are 5 yen here and the rows run from high to low: 3,830 + 10 × 5 = 3,880 first,
    // 3,830 − 10 × 5 = 3,780 last.
    const std::vector<exit_row> rows = exit_table(ram, position, 200, market, false, 3830, 3830);
    ASSERT_EQ(rows.size(), 21u);
    EXPECT_EQ(rows.front().price, 3880);
    EXPECT_EQ(rows.back().price, 3780);
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].wanted, i == 10) << i;
    const exit_row& wanted = rows[10];
    EXPECT_EQ(wanted.price, 3830);
    EXPECT_EQ(wanted.proceeds, 766000 - 1540 - 12782);
    EXPECT_EQ(wanted.fees, 1540);
    EXPECT_EQ(wanted.transfer_tax, 12782);
    // The buy cost 700,000 + 1,540 = 701,540, so the gain before tax is 764,460 − 701,540 =
    // 62,920, and less 12,782 of tax it is 50,138. The ratio below is taken on the same 701,540.
    EXPECT_EQ(wanted.net, 50138);
    EXPECT_FLOAT_EQ(wanted.ratio, static_cast<float>(50138.0 / 701540.0 * 100.0));
    EXPECT_EQ(rows[11].net, 49341); // 3,825
    // The own tax return: proceeds before the tax, the same net.
    global_ram own = ram;
    own.tax_sw = 1;
    // Copied out by value, because the vector it comes from is a temporary that ends with this
    // statement.
    const exit_row own_row = exit_table(own, position, 200, market, false, 3830, 3830)[10];
    EXPECT_EQ(own_row.proceeds, 766000 - 1540);
    EXPECT_EQ(own_row.net, 50138);
}

TEST(ExitTable, AcrossABoundOfTheSteps) {
    const global_ram ram = default_ram();
    const buy_figures position = eval_buy(ram, 2900, 100, market);
    // 3,001 is no 5-yen step, so the middle row is 3,005, the next step up. Ten rows of 5 yen lie
    // above it; below it come 3,000 and then nine rows 1 yen apart.
    const std::vector<exit_row> rows =
        exit_table(ram, position, 100, market, false, 3001, std::nullopt);
    const std::vector<std::int32_t> expected = {3055, 3050, 3045, 3040, 3035, 3030, 3025,
                                                3020, 3015, 3010, 3005, 3000, 2999, 2998,
                                                2997, 2996, 2995, 2994, 2993, 2992, 2991};
    EXPECT_EQ(prices_of(rows), expected);
    // Without a wanted price even the middle row stays unmarked.
    for (const exit_row& row : rows) EXPECT_FALSE(row.wanted);
    // The finer steps keep every yen there.
    EXPECT_EQ(exit_table(ram, position, 100, market, true, 3001, std::nullopt).front().price, 3011);
}

TEST(ExitTable, FewerRowsAtTheEndsOfTheRange) {
    const global_ram ram = default_ram();
    const buy_figures position = eval_buy(ram, 5, 1000, market);
    // Around 3 yen there are ten rows above, the row itself and the prices 2 and 1 below: 13 in
    // all, as no row goes under 1 yen.
    EXPECT_EQ(exit_table(ram, position, 1000, market, false, 3, 3).size(), 13u);
    // 1,000 shares can be sold for at most 2,147,483 yen each: 2,148,000 is past the range.
    const std::vector<exit_row> top =
        exit_table(ram, position, 1000, market, false, 2147000, std::nullopt);
    // The middle row and the ten below it are left, which puts the middle row in front.
    ASSERT_EQ(top.size(), 11u);
    EXPECT_EQ(top.front().price, 2147000);
}

TEST(ReverseRun, FromTheWindowsTexts) {
    const global_ram ram = todays_rates();
    const reverse_run found =
        run_reverse(ram, "3,500", "200", "50,000", order_kind::market, order_kind::market, false);
    EXPECT_EQ(found.result, reverse_run::outcome::found);
    // 3,825 nets 49,341 and 3,830 nets 50,138, so 3,830 is the first step that reaches 50,000.
    EXPECT_EQ(found.price, 3830);
    // An empty target is break-even.
    const reverse_run even =
        run_reverse(ram, "3500", "200", "", order_kind::market, order_kind::market, false);
    ASSERT_EQ(even.result, reverse_run::outcome::found);
    EXPECT_EQ(even.price,
              price_for_net_profit(ram, eval_buy(ram, 3500, 200, market), 200, 0, market, false));
    EXPECT_EQ(run_reverse(ram, "3500", "200", "5万", order_kind::market, order_kind::market, false)
                  .result,
              reverse_run::outcome::bad_target);
    // A count that is empty or zero makes no position, which is reported apart from a target that
    // can't be read.
    EXPECT_EQ(
        run_reverse(ram, "3500", "", "1000", order_kind::market, order_kind::market, false).result,
        reverse_run::outcome::bad_position);
    EXPECT_EQ(
        run_reverse(ram, "3500", "0", "1000", order_kind::market, order_kind::market, false).result,
        reverse_run::outcome::bad_position);
    // 1,000 shares sell for at most 2,147,483,000 yen, and after some 20 % of tax on the gain no
    // such price nets 2,000,000,000.
    EXPECT_EQ(run_reverse(ram, "3500", "1000", "2000000000", order_kind::market, order_kind::market,
                          false)
                  .result,
              reverse_run::outcome::no_price);
}

// A sale of a holding: the position from its cost, not from a buy worked out again. The worked
// example's 400 shares at 595,935 (850 commission, 85 consumption tax), 250 of them sold.
TEST(ReverseRun, OfAHoldingFromItsCost) {
    const global_ram ram = default_ram();
    holding held;
    held.code = "7203";
    held.shares = 400;
    held.cost = 595935;
    held.unit_cost = 1490;
    held.commission = 850;
    held.consumption_tax = 85;

    const holding_sale_of_shares part = sale_of_holding(ram, held, "250", order_kind::limit);
    ASSERT_TRUE(part.sale);
    EXPECT_FALSE(part.beyond_held);
    EXPECT_EQ(part.sale->count, 250);
    EXPECT_EQ(part.sale->flag, limit_order);
    // The total is unit_cost × count, 1,490 × 250, while the charges are shares of those paid: 850
    // × 250 / 400 = 531.25 gives 531, and 85 × 250 / 400 = 53.125 gives 53.
    EXPECT_EQ(part.sale->position.total, 372500);
    EXPECT_EQ(part.sale->position.commission, 531);
    EXPECT_EQ(part.sale->position.consumption_tax, 53);
    // A net of 30,000 at 10 % needs a gain of 33,333 over 372,500 after the 1,400 commission:
    // 1,629 × 250; a buy of 1,490 × 250 worked out again would cost 1,400 more and need 1,635.
    EXPECT_EQ(run_reverse(ram, *sale_of_holding(ram, held, "250", order_kind::market).sale, "30000",
                          false)
                  .price,
              1629);
    EXPECT_EQ(
        run_reverse(ram, "1490", "250", "30000", order_kind::market, order_kind::market, false)
            .price,
        1635);

    // One share more than the 400 held sets beyond_held, which tells this case from a text that is
    // no usable count.
    const holding_sale_of_shares beyond = sale_of_holding(ram, held, "401", order_kind::market);
    EXPECT_FALSE(beyond.sale);
    EXPECT_TRUE(beyond.beyond_held);
    for (const char* count : {"0", "", "二百"}) {
        SCOPED_TRACE(count);
        const holding_sale_of_shares none = sale_of_holding(ram, held, count, order_kind::market);
        EXPECT_FALSE(none.sale);
        EXPECT_FALSE(none.beyond_held);
    }

    const std::optional<sale_of_shares> whole =
        sale_of_whole_holding(ram, held, order_kind::market);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->count, 400);
    EXPECT_EQ(whole->position.total, 596000); // 1,490 × 400, as the sale would take it
    EXPECT_EQ(whole->position.commission, 850);
    // A holding with a fault gives no sale, although its figures are otherwise those that just
    // worked.
    holding flagged = held;
    flagged.fault = holding_fault::sold_beyond_held;
    EXPECT_FALSE(sale_of_whole_holding(ram, flagged, order_kind::market));
    // 3,000,000,000 shares are more than a 32-bit integer holds (2,147,483,647), so there is no
    // sale rather than a wrapped count.
    holding huge = held;
    huge.shares = 3'000'000'000;
    huge.unit_cost = 1;
    huge.cost = 3'000'000'000;
    EXPECT_FALSE(sale_of_whole_holding(ram, huge, order_kind::market));
}

} // namespace
} // namespace torumea
