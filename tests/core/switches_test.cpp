// The switch rules: every byte a ledger may hold reads one way, and the calculation follows
// the rule the windows use.
#include "core/record/switches.h"

#include "core/tax/calculate.h"
#include "core/trades/trade.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace torumea {
namespace {

struct switch_value {
    std::uint8_t value;
    bool nonzero_rule; // what a rule reading "anything but 0" gives
};

class SwitchRules : public ::testing::TestWithParam<switch_value> {};

TEST_P(SwitchRules, ValuesOutsideZeroAndOneReadAsTheCalculationReadsThem) {
    const std::uint8_t v = GetParam().value;
    const bool nonzero = GetParam().nonzero_rule;
    global_ram ram = default_ram();
    ram.fee_sw = ram.mini_sw = ram.sotozei_sw = ram.tax_sw = ram.in_flag = v;

    // Only 1 is the flat table; every other byte is the rate-based schedule.
    EXPECT_EQ(flat_table_in_force(ram), v == 1);
    EXPECT_EQ(discount_keeps_minimum(ram), !nonzero);
    EXPECT_EQ(consumption_tax_added(ram), nonzero);
    EXPECT_EQ(transfer_tax_withheld(ram), !nonzero);
    EXPECT_EQ(cash_direction_of(ram) == cash_direction::deposit, nonzero);
    EXPECT_EQ(order_kind_of(v) == order_kind::limit, nonzero);

    // 5,000,000 yen: the rate-based 5,000 (plus 250 added tax), the flat table's 1,500.
    ram.more_ritu = 0.0f;
    const std::int32_t fee = calc_fee(ram, 5000000, market_order);
    EXPECT_EQ(fee, flat_table_in_force(ram) ? 1500 : 5000);
    EXPECT_EQ(calc_consumption_tax(ram, fee), consumption_tax_added(ram) ? fee / 20 : 0);

    // A further 50 % discount of the 1,400 minimum keeps it or halves it.
    global_ram discounted = ram;
    discounted.fee_sw = 0;
    discounted.more_ritu = 50.0f;
    EXPECT_EQ(calc_fee(discounted, 100000, market_order),
              discount_keeps_minimum(discounted) ? 1400 : 700);

    // The limit order's 2,000 minimum against the market order's 1,400.
    const global_ram rate = default_ram();
    EXPECT_EQ(calc_fee(rate, 100000, v), order_kind_of(v) == order_kind::limit ? 2000 : 1400);

    // A deposit adds, a withdrawal takes away.
    EXPECT_EQ(eval_in_out(ram, 1000, 300).after, nonzero ? 1300 : 700);

    // Withholding takes the tax from the proceeds; the own return only shows it.
    global_ram taxed = default_ram();
    taxed.tax_sw = v;
    const buy_figures position = eval_buy(taxed, 1000, 1000, market_order);
    const sell_figures sale = eval_sell(taxed, position, 1000, 1100, market_order);
    EXPECT_EQ(sale.transfer_tax, 9720);
    EXPECT_EQ(sale.proceeds, transfer_tax_withheld(taxed) ? 1088880 : 1098600);
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfByte, SwitchRules,
                         ::testing::Values(switch_value{0, false}, switch_value{1, true},
                                           switch_value{2, true}, switch_value{7, true},
                                           switch_value{255, true}),
                         [](const auto& info) {
                             return "byte_" + std::to_string(info.param.value);
                         });

TEST(OrderKind, FlagsAreTheBytesTheCalculationTakes) {
    EXPECT_EQ(order_flag(order_kind::market), 0);
    EXPECT_EQ(order_flag(order_kind::limit), 255);
    EXPECT_EQ(market_order, 0);
    EXPECT_EQ(limit_order, 255);
    global_ram ram{};
    choose_cash_direction(ram, cash_direction::deposit);
    EXPECT_EQ(ram.in_flag, 255);
    choose_cash_direction(ram, cash_direction::withdrawal);
    EXPECT_EQ(ram.in_flag, 0);
}

} // namespace
} // namespace torumea
