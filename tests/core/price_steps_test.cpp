// The price steps and the price for a wanted net profit.
#include "core/market/exit_runs.h"
#include "core/market/price_steps.h"

#include "core/numbers/numbers.h"
#include "core/tax/calculate.h"
#include "core/tax/transfer_tax.h"
#include "core/trades/trade.h"

#include "tests/core/todays_rates.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace torumea {
namespace {

using testing::todays_rates;

constexpr std::uint8_t market = market_order;
constexpr std::uint8_t limit = limit_order;
constexpr std::int32_t int32_max = std::numeric_limits<std::int32_t>::max();

struct step_case {
    std::int32_t price, ordinary, topix500;
};

class PriceStep : public ::testing::TestWithParam<step_case> {};

TEST_P(PriceStep, AtEachBound) {
    const step_case c = GetParam();
    EXPECT_EQ(price_step(c.price, false), c.ordinary) << c.price;
    EXPECT_EQ(price_step(c.price, true), c.topix500) << c.price;
}

INSTANTIATE_TEST_SUITE_P(
    BothTables, PriceStep,
    ::testing::Values(step_case{1, 1, 1}, step_case{1000, 1, 1}, step_case{1001, 1, 1},
                      step_case{3000, 1, 1}, step_case{3001, 5, 1}, step_case{5000, 5, 1},
                      step_case{5001, 10, 1}, step_case{10000, 10, 1}, step_case{10001, 10, 5},
                      step_case{30000, 10, 5}, step_case{30001, 50, 10}, step_case{50000, 50, 10},
                      step_case{50001, 100, 10}, step_case{100000, 100, 10},
                      step_case{100001, 100, 50}, step_case{300000, 100, 50},
                      step_case{300001, 500, 100}, step_case{500000, 500, 100},
                      step_case{500001, 1000, 100}, step_case{1000000, 1000, 100},
                      step_case{1000001, 1000, 500}, step_case{3000000, 1000, 500},
                      step_case{3000001, 5000, 1000}, step_case{5000000, 5000, 1000},
                      step_case{5000001, 10000, 1000}, step_case{10000000, 10000, 1000},
                      step_case{10000001, 10000, 5000}, step_case{30000000, 10000, 5000},
                      step_case{30000001, 50000, 10000}, step_case{50000000, 50000, 10000},
                      step_case{50000001, 100000, 10000}, step_case{int32_max, 100000, 10000},
                      step_case{0, 1, 1}, step_case{-5, 1, 1}));

TEST(PriceSteps, OnTheStepsAndTheirNeighbours) {
    EXPECT_TRUE(on_steps(3005, false));
    EXPECT_FALSE(on_steps(3001, false));
    EXPECT_TRUE(on_steps(3001, true));
    EXPECT_FALSE(on_steps(0, false));
    EXPECT_EQ(step_at_or_above(3001, false), 3005);
    EXPECT_EQ(step_at_or_above(3000, false), 3000);
    EXPECT_EQ(step_at_or_above(-7, false), 1);
    EXPECT_EQ(step_above(3000, false), 3005);
    EXPECT_EQ(step_above(4995, false), 5000);
    EXPECT_EQ(step_above(5000, false), 5010);
    EXPECT_EQ(step_below(5010, false), 5000);
    EXPECT_EQ(step_below(5000, false), 4995);
    EXPECT_EQ(step_below(3005, false), 3000);
    EXPECT_EQ(step_below(10005, true), 10000);
    EXPECT_EQ(step_below(10000, true), 9999);
    EXPECT_EQ(step_below(1, false), 0);
}

// The figures of a sale in both tax modes, as the sell window works them out.
std::int64_t net_at(const global_ram& ram, const buy_figures& position, std::int32_t count,
                    std::int32_t price, std::uint8_t flag) {
    return net_profit(ram, eval_sell(ram, position, count, price, flag));
}

// With a net already in the year, the sale's tax is what it adds to the tax on the year's net.
std::int64_t net_at(const global_ram& ram, const buy_figures& position, std::int32_t count,
                    std::int32_t price, std::uint8_t flag, std::int64_t year_to_date_net) {
    const sell_figures sale = eval_sell(ram, position, count, price, flag);
    if (year_to_date_net == 0) return net_profit(ram, sale);
    const std::int64_t gain = std::int64_t{sale.profit} + (ram.tax_sw == 0 ? sale.transfer_tax : 0);
    const auto tax = [&ram](std::int64_t net) -> std::int64_t {
        if (net <= 0) return 0;
        return transfer_tax_on_gain(static_cast<std::int32_t>(net), transfer_tax_rate_of(ram));
    };
    return gain - (tax(year_to_date_net + gain) - tax(year_to_date_net));
}

// The lowest price on the steps with the net wanted, by trying every one from 1 up.
std::optional<std::int32_t> by_scan(const global_ram& ram, const buy_figures& position,
                                    std::int32_t count, std::int64_t wanted, std::uint8_t flag,
                                    bool topix500, std::int64_t up_to,
                                    std::int64_t year_to_date_net) {
    for (std::int64_t price = 1; price <= up_to; price = step_above(price, topix500)) {
        if (price * count > int32_max) return std::nullopt;
        if (net_at(ram, position, count, static_cast<std::int32_t>(price), flag,
                   year_to_date_net) >= wanted)
            return static_cast<std::int32_t>(price);
    }
    return std::nullopt;
}

TEST(PriceForNetProfit, WantedNothingIsTheBreakEvenOnTheSteps) {
    const global_ram ram = default_ram();
    // 100 shares at 4,000: cost 401,400; the sale's minimum commission of 1,400 puts the
    // break-even at 4,029, which is not on the steps of 5 yen there.
    const buy_figures position = eval_buy(ram, 4000, 100, market);
    ASSERT_EQ(position.total, 401400);
    ASSERT_EQ(position.break_even, 4029);
    EXPECT_EQ(price_for_net_profit(ram, position, 100, 0, market, false), 4030);
    EXPECT_EQ(net_at(ram, position, 100, 4030, market), 180); // 200 less 10 % tax
    EXPECT_EQ(net_at(ram, position, 100, 4025, market), -300);
    // Where every whole yen is on the steps, 4,028 sells without a loss: the break-even shown
    // in the buy grid is the first price with a gain, one yen more.
    EXPECT_EQ(price_for_net_profit(ram, position, 100, 0, market, true), 4028);
    EXPECT_EQ(net_at(ram, position, 100, 4028, market), 0);
    EXPECT_EQ(price_for_net_profit(ram, position, 100, 1, market, true), 4029);
}

TEST(PriceForNetProfit, WorkedCaseAtTodaysRates) {
    global_ram ram = todays_rates();
    // 200 shares at 3,500: 700,000 + 1,400 + 140 = 701,540. To net 50,000 the gain must be
    // 62,746 (5 % 3,137 + 15.315 % 9,609 = 12,746): proceeds 764,286, so 200 × price less
    // 1,540 reaches it from 3,829.13, and the first price on the steps of 5 is 3,830.
    const buy_figures position = eval_buy(ram, 3500, 200, market);
    ASSERT_EQ(position.total, 701540);
    EXPECT_EQ(price_for_net_profit(ram, position, 200, 50000, market, false), 3830);
    const sell_figures at = eval_sell(ram, position, 200, 3830, market);
    EXPECT_EQ(at.transfer_tax, 3146 + 9636); // of the gain 62,920
    EXPECT_EQ(at.profit, 50138);
    EXPECT_EQ(net_at(ram, position, 200, 3825, market), 49341);
    // On the finer steps 3,829 could carry the order, but its proceeds of 764,260 fall short.
    EXPECT_EQ(price_for_net_profit(ram, position, 200, 50000, market, true), 3830);
    // The own tax return keeps the tax out of the proceeds but nets the same.
    ram.tax_sw = 1;
    EXPECT_EQ(price_for_net_profit(ram, position, 200, 50000, market, false), 3830);
    const sell_figures own = eval_sell(ram, position, 200, 3830, market);
    EXPECT_EQ(own.proceeds, 764460);
    EXPECT_EQ(own.profit, 62920);
    EXPECT_EQ(net_profit(ram, own), 50138);
}

TEST(PriceForNetProfit, TheTaxInTwoParts) {
    const global_ram ram = todays_rates();
    // 1,000 shares at 1,500: 1,500,000 + 1,500 + 150. A net of 30,000 needs a gain of 37,647:
    // 5 % 1,882 and 15.315 % 5,765 leave exactly 30,000 (one step at 20.315 % would take
    // 7,648 and leave a yen less). 1,000 × price less the commission of price yen and its tax
    // of a tenth reach 1,539,297 first at 1,541.
    const buy_figures position = eval_buy(ram, 1500, 1000, market);
    ASSERT_EQ(position.total, 1501650);
    EXPECT_EQ(price_for_net_profit(ram, position, 1000, 30000, market, false), 1541);
    const sell_figures at = eval_sell(ram, position, 1000, 1541, market);
    EXPECT_EQ(at.amount - at.commission - at.consumption_tax, 1539305);
    EXPECT_EQ(at.transfer_tax, 1882 + 5766); // of the gain 37,655
    EXPECT_EQ(at.profit, 30007);
    EXPECT_EQ(net_at(ram, position, 1000, 1540, market), 29211);
}

// Today's rates with a flat commission of 350 (385 with its tax) from 200,001 to 500,000.
global_ram flat_385() {
    global_ram ram = todays_rates();
    ram.fee_sw = 1;
    ram.fix_fee[2] = 350;
    return ram;
}

TEST(PriceForNetProfit, AYearToDateNetMovesTheSalesTax) {
    const global_ram ram = flat_385();
    // The worked holding: 150 shares at 223,500. To net 30,000 with nothing yet in the year the
    // gain must be 37,647 (1,882 + 5,765 withheld): 150 × price reaches 261,532 at 1,744.
    const buy_figures holding{223500, 223151, 318, 31, 1505};
    EXPECT_EQ(price_for_net_profit(ram, holding, 150, 30000, market, false), 1744);
    EXPECT_EQ(price_for_net_profit(ram, holding, 150, 30000, market, false, 0), 1744);
    EXPECT_EQ(net_at(ram, holding, 150, 1744, market), 30054);
    EXPECT_EQ(net_at(ram, holding, 150, 1743, market), 29934);
    // After a loss of 50,000 a gain up to it is withheld on nothing: a gain of 30,000 will do,
    // 150 × price reaching 253,885 at 1,693 (a gain of 30,065; 1,692 gains 29,915).
    EXPECT_EQ(price_for_net_profit(ram, holding, 150, 30000, market, false, -50000), 1693);
    EXPECT_EQ(price_for_net_profit(ram, holding, 150, 30000, market, false, -30000), 1693);
    // Past the loss the rest is taxed: after a loss of 60,000, 1,953 gains 69,065, of which
    // 9,065 is withheld on (453 + 1,388), and nets 67,224; 1,952 nets 67,105.
    EXPECT_EQ(price_for_net_profit(ram, holding, 150, 67200, market, false, -60000), 1953);
    // After a gain of 100,000 a loss is refunded: at 1,409 the loss of 12,535 takes back 2,547
    // (20,315 withheld on 100,000, 17,768 on 87,465) and nets -9,988; 1,408 nets -10,107.
    EXPECT_EQ(price_for_net_profit(ram, holding, 150, -10000, market, false, 100000), 1409);
    // With nothing in the year a loss is only a loss: 1,426 loses 9,985, 1,425 10,135.
    EXPECT_EQ(price_for_net_profit(ram, holding, 150, -10000, market, false), 1426);
}

// The sell window's 逆算 and the exit table's start take the same year to date.
TEST(PriceForNetProfit, TheReverseRunAndTheExitTableTakeTheYearToDate) {
    const global_ram ram = flat_385();
    const sale_of_shares sale{{223500, 223151, 318, 31, 1505}, 150, market};
    EXPECT_EQ(run_reverse(ram, sale, "30000", false).price, 1744);
    EXPECT_EQ(run_reverse(ram, sale, "30000", false, -50000).price, 1693);
    EXPECT_EQ(exit_start_of(ram, sale, 30000, false, -50000).start, 1693);
    EXPECT_EQ(exit_start_of(ram, sale, 30000, false).start, 1744);
}

TEST(PriceForNetProfit, TheCommissionMinimumAndMaximumMoveTheAnswer) {
    global_ram ram = default_ram();
    const buy_figures small = eval_buy(ram, 4000, 100, market);
    EXPECT_EQ(price_for_net_profit(ram, small, 100, 0, market, false), 4030);
    // Without the minimum, 0.1 % of 400,000 is 400 on the buy and about as much on the sale.
    ram.nari_mini = 0;
    const buy_figures unfloored = eval_buy(ram, 4000, 100, market);
    ASSERT_EQ(unfloored.total, 400400);
    EXPECT_EQ(price_for_net_profit(ram, unfloored, 100, 0, market, false), 4010);

    // 10,000 shares at 2,000 cost 20,020,000. At 10 % tax a net of 4,500,000 needs a gain of
    // 4,999,999; the maximum of 20,000 holds the sale's commission, so 2,504 does it.
    ram = default_ram();
    const buy_figures large = eval_buy(ram, 2000, 10000, market);
    ASSERT_EQ(large.total, 20020000);
    EXPECT_EQ(price_for_net_profit(ram, large, 10000, 4500000, market, false), 2504);
    EXPECT_EQ(net_at(ram, large, 10000, 2504, market), 4500000);
    // Uncapped, 0.1 % of 25 million takes 25,040 at 2,504: one yen more is needed.
    ram.nari_max = 2000000000;
    EXPECT_EQ(price_for_net_profit(ram, large, 10000, 4500000, market, false), 2505);
    EXPECT_EQ(net_at(ram, large, 10000, 2504, market), 4495464);
    EXPECT_EQ(net_at(ram, large, 10000, 2505, market), 4504455);
}

TEST(PriceForNetProfit, LowestEvenWhereABandMakesTheNetDip) {
    global_ram ram = default_ram();
    ram.fee_sw = 1;
    ram.fix_level = {100000, 0, 0, 0, 0, 0, 0, 0, 0, 30000000};
    ram.fix_fee = {200, 0, 0, 0, 0, 0, 0, 0, 0, 2000};
    const buy_figures position{99800, 99800, 0, 0, 0};
    // 1,000 nets 0 after 200; 1,001 to 1,017 fall back under the next band's 2,000.
    EXPECT_EQ(price_for_net_profit(ram, position, 100, 0, market, false), 1000);
    EXPECT_LT(net_at(ram, position, 100, 1010, market), 0);
    EXPECT_EQ(net_at(ram, position, 100, 1018, market), 0);
    EXPECT_EQ(price_for_net_profit(ram, position, 100, 1, market, false), 1019);
}

TEST(PriceForNetProfit, NoPriceWithinRange) {
    const global_ram ram = todays_rates();
    const buy_figures position = eval_buy(ram, 1000, 1000, market);
    EXPECT_THROW(price_for_net_profit(ram, position, 1000, 2000000000, market, false), calc_error);
    EXPECT_THROW(price_for_net_profit(ram, position, 1000, 3000000000LL, market, false),
                 calc_error);
    EXPECT_THROW(price_for_net_profit(ram, position, 0, 0, market, false), calc_error);
    // The highest the range allows is still found.
    const std::int32_t top = price_for_net_profit(ram, position, 1000, 1500000000, market, false);
    EXPECT_LE(std::int64_t{top} * 1000, int32_max);
    EXPECT_GE(net_at(ram, position, 1000, top, market), 1500000000);
}

// Settings that shape the search: each row against the scan over every price on the steps.
struct scan_case {
    const char* what;
    global_ram ram;
    std::int64_t year_to_date_net = 0;
};

global_ram with(global_ram ram, void (*change)(global_ram&)) {
    change(ram);
    return ram;
}

class PriceForNetProfitScan : public ::testing::TestWithParam<scan_case> {};

TEST_P(PriceForNetProfitScan, AgreesWithTryingEveryPrice) {
    const global_ram& ram = GetParam().ram;
    const std::int64_t so_far = GetParam().year_to_date_net;
    const struct {
        std::int32_t price, count;
    } positions[] = {{1000, 1},   {2990, 7},  {4000, 100}, {48000, 3},
                     {760, 1000}, {9990, 13}, {4990, 1000}};
    for (const auto& p : positions) {
        for (const std::uint8_t flag : {market, limit}) {
            const buy_figures position = eval_buy(ram, p.price, p.count, flag);
            for (const std::int64_t wanted :
                 {-100000LL, -1LL, 0LL, 1LL, 777LL, 12345LL, 54321LL, 200000LL}) {
                for (const bool topix500 : {false, true}) {
                    const std::optional<std::int32_t> expected =
                        by_scan(ram, position, p.count, wanted, flag, topix500, 10000000, so_far);
                    ASSERT_TRUE(expected) << "widen the scan";
                    EXPECT_EQ(price_for_net_profit(ram, position, p.count, wanted, flag, topix500,
                                                   so_far),
                              *expected)
                        << GetParam().what << ": " << p.count << " @ " << p.price << " for "
                        << wanted << (topix500 ? " TOPIX500" : "");
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, PriceForNetProfitScan,
    ::testing::Values(
        scan_case{"defaults", default_ram()}, scan_case{"today's rates", todays_rates()},
        scan_case{"own tax return", with(todays_rates(), [](global_ram& r) { r.tax_sw = 1; })},
        scan_case{"a loss already in the year", todays_rates(), -50000},
        scan_case{"a gain already in the year", todays_rates(), 70001},
        scan_case{"a gain in the year at a whole rate", default_ram(), 33333},
        scan_case{"a loss in the year, flat table", flat_385(), -12345},
        scan_case{"flat table", with(default_ram(), [](global_ram& r) { r.fee_sw = 1; })},
        scan_case{"flat table, falling commissions",
                  with(todays_rates(),
                       [](global_ram& r) {
                           r.fee_sw = 1;
                           r.fix_level = {5000, 3000, 20000, 0, 50000, 0, 0, 0, 0, 800000};
                           r.fix_fee = {900, 100, 300, 0, 2500, 0, 0, 0, 0, 1200};
                       })},
        scan_case{"further discount below the minimum", with(todays_rates(),
                                                             [](global_ram& r) {
                                                                 r.more_ritu = 35.5f;
                                                                 r.mini_sw = 1;
                                                                 r.nari_ritu = 0.9f;
                                                                 r.sasi_ritu = 1.25f;
                                                             })},
        scan_case{"high rates", with(todays_rates(),
                                     [](global_ram& r) {
                                         r.nari_ritu = 30.0f;
                                         r.sasi_ritu = 45.0f;
                                         r.nari_max = 500000;
                                         r.tax_p_milli = 55555;
                                         r.tax_p = 55;
                                     })},
        scan_case{"a minimum above the maximum", with(todays_rates(),
                                                      [](global_ram& r) {
                                                          r.nari_mini = 5000;
                                                          r.nari_max = 3000;
                                                          r.sasi_mini = 2500;
                                                          r.sasi_max = 900;
                                                      })},
        scan_case{"no commission", with(default_ram(), [](global_ram& r) {
                      r.nari_ritu = 0.0f;
                      r.sasi_ritu = 0.0f;
                      r.nari_mini = 0;
                      r.sasi_mini = 0;
                      r.tax_p = 0;
                  })}));

} // namespace
} // namespace torumea
