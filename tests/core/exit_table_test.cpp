// The exit table and the sell window's reverse calculation.
#include "core/exit_runs.h"
#include "core/exit_table.h"

#include "core/calculate.h"
#include "core/price_steps.h"

#include "tests/core/todays_rates.h"

#include <gtest/gtest.h>

namespace torumea {
namespace {

using testing::todays_rates;

constexpr std::uint8_t market = market_order;

std::vector<std::int32_t> prices_of(const std::vector<exit_row>& rows) {
    std::vector<std::int32_t> prices;
    for (const exit_row& row : rows) prices.push_back(row.price);
    return prices;
}

TEST(ExitTable, TenStepsEachWayAroundTheWantedPrice) {
    const global_ram ram = todays_rates();
    const buy_figures position = eval_buy(ram, 3500, 200, market);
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
    EXPECT_EQ(wanted.net, 50138);
    EXPECT_FLOAT_EQ(wanted.ratio, static_cast<float>(50138.0 / 701540.0 * 100.0));
    EXPECT_EQ(rows[11].net, 49341); // 3,825
    // The own tax return: proceeds before the tax, the same net.
    global_ram own = ram;
    own.tax_sw = 1;
    const exit_row own_row = exit_table(own, position, 200, market, false, 3830, 3830)[10];
    EXPECT_EQ(own_row.proceeds, 766000 - 1540);
    EXPECT_EQ(own_row.net, 50138);
}

TEST(ExitTable, AcrossABoundOfTheSteps) {
    const global_ram ram = default_ram();
    const buy_figures position = eval_buy(ram, 2900, 100, market);
    const std::vector<exit_row> rows =
        exit_table(ram, position, 100, market, false, 3001, std::nullopt);
    const std::vector<std::int32_t> expected = {3055, 3050, 3045, 3040, 3035, 3030, 3025,
                                                3020, 3015, 3010, 3005, 3000, 2999, 2998,
                                                2997, 2996, 2995, 2994, 2993, 2992, 2991};
    EXPECT_EQ(prices_of(rows), expected);
    for (const exit_row& row : rows) EXPECT_FALSE(row.wanted);
    // The finer steps keep every yen there.
    EXPECT_EQ(exit_table(ram, position, 100, market, true, 3001, std::nullopt).front().price, 3011);
}

TEST(ExitTable, FewerRowsAtTheEndsOfTheRange) {
    const global_ram ram = default_ram();
    const buy_figures position = eval_buy(ram, 5, 1000, market);
    EXPECT_EQ(exit_table(ram, position, 1000, market, false, 3, 3).size(), 13u);
    // 1,000 shares can be sold for at most 2,147,483 yen each: 2,148,000 is past the range.
    const std::vector<exit_row> top =
        exit_table(ram, position, 1000, market, false, 2147000, std::nullopt);
    ASSERT_EQ(top.size(), 11u);
    EXPECT_EQ(top.front().price, 2147000);
}

TEST(ReverseRun, FromTheWindowsTexts) {
    const global_ram ram = todays_rates();
    const reverse_run found =
        run_reverse(ram, "3,500", "200", "50,000", order_kind::market, order_kind::market, false);
    EXPECT_EQ(found.result, reverse_run::outcome::found);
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
    EXPECT_EQ(
        run_reverse(ram, "3500", "", "1000", order_kind::market, order_kind::market, false).result,
        reverse_run::outcome::bad_position);
    EXPECT_EQ(
        run_reverse(ram, "3500", "0", "1000", order_kind::market, order_kind::market, false).result,
        reverse_run::outcome::bad_position);
    EXPECT_EQ(run_reverse(ram, "3500", "1000", "2000000000", order_kind::market, order_kind::market,
                          false)
                  .result,
              reverse_run::outcome::no_price);
}

} // namespace
} // namespace torumea
