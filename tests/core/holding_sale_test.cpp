// A sale of shares of a holding, and what holdings are worth today.
#include "core/trades/holding_sale.h"

#include "core/ledger/settings_texts.h"
#include "core/numbers/number_text.h"
#include "core/numbers/numbers.h"
#include "core/tax/calculate.h"

#include <gtest/gtest.h>

namespace torumea {
namespace {

// The worked example after its sale of 250: 150 shares at 223,500, of which 318 commission
// and 31 consumption tax.
holding worked_holding() {
    holding h;
    h.code = "7203";
    h.shares = 150;
    h.cost = 223500;
    // 223,500 / 150 is exactly 1,490, so no rounding of the unit cost enters the tests that use
    // this holding.
    h.unit_cost = 1490;
    h.commission = 318;
    h.consumption_tax = 31;
    return h;
}

// A holding without fees whose cost is an exact multiple of its unit cost, which keeps the
// expected figures free of rounding.
holding plain_holding(std::string code, std::int64_t shares, std::int64_t unit) {
    holding h;
    h.code = std::move(code);
    h.shares = shares;
    h.cost = shares * unit;
    h.unit_cost = unit;
    return h;
}

TEST(HoldingSale, ThePositionIsTheCostOfTheSharesSoldWithItsFeesProRata) {
    const global_ram ram = default_ram();
    const buy_figures p = position_of_sale(ram, worked_holding(), 100, market_order);
    EXPECT_EQ(p.total, 149000);       // 1,490 × 100
    EXPECT_EQ(p.commission, 212);     // 318 × 100 / 150
    EXPECT_EQ(p.consumption_tax, 20); // 31 × 100 / 150, rounded down
    // The fraction dropped from the tax, 20.67 to 20, ends up here, so the three parts still add
    // up to the total: 148,768 + 212 + 20 = 149,000.
    EXPECT_EQ(p.amount, 148768);      // the rest, with the rounding
    // A price of 1,504 would bring in 150,400 − 1,400 = 149,000, exactly the cost. That does not
    // count as breaking even: the price must leave a gain.
    EXPECT_EQ(p.break_even, 1505);    // 1,505 × 100 − 1,400 > 149,000
    // When the whole holding is sold, the pro rata shares are the full fees and nothing is
    // rounded.
    const buy_figures all = position_of_sale(ram, worked_holding(), 150, market_order);
    EXPECT_EQ(all.total, 223500);
    EXPECT_EQ(all.commission, 318);
    EXPECT_EQ(all.consumption_tax, 31);
    EXPECT_EQ(all.amount, 223151);
}

TEST(HoldingSale, SellingMoreThanHeldOrFromAFlaggedHoldingIsRefused) {
    const global_ram ram = default_ram();
    // 151 is one share more than the 150 held, the smallest count that goes beyond the holding.
    EXPECT_THROW(position_of_sale(ram, worked_holding(), 151, market_order), calc_error);
    EXPECT_THROW(position_of_sale(ram, worked_holding(), 0, market_order), calc_error);
    holding flagged = worked_holding();
    flagged.fault = holding_fault::sold_beyond_held;
    // One share is well within the 150 held, so it is the fault alone that causes the refusal.
    EXPECT_THROW(position_of_sale(ram, flagged, 1, market_order), calc_error);
    // Beyond the range of an amount.
    EXPECT_THROW(position_of_sale(ram, plain_holding("9984", 3, 1000000000), 3, market_order),
                 calc_error);
}

TEST(HoldingSale, BreakEvenOfACostIsTheBuysBreakEvenForAFreshBuy) {
    const struct {
        const char* name;
        std::uint8_t fee_sw, sotozei_sw, flag;
        std::int32_t price, count;
    } cases[] = {
        {"rate, market", 0, 0, market_order, 1000, 1000},
        {"rate, limit, tax added", 0, 1, limit_order, 2345, 300},
        {"flat table", 1, 1, market_order, 480, 2000},
        {"one share", 0, 0, market_order, 15000, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        global_ram ram = default_ram();
        ram.fee_sw = c.fee_sw;
        ram.sotozei_sw = c.sotozei_sw;
        const buy_figures buy = eval_buy(ram, c.price, c.count, c.flag);
        // The function gets only the amount, the total and the count of the buy, and must arrive
        // at the same price eval_buy worked out, under either kind of fee and either order flag.
        EXPECT_EQ(calc_break_even_of_cost(ram, buy.amount, buy.total, c.count, c.flag),
                  buy.break_even);
    }
}

// 100 shares bought at 3,014 at today's rates cost 302,940; the unit cost 3,029.40 rounds up
// to 3,030, so a sale takes 303,000 as its 取得費 and breaks even a yen higher than the buy.
TEST(HoldingSale, TheBreakEvenOfTheExactCostIsTheBuysWhereTheUnitCostRoundsUp) {
    global_ram ram = default_ram();
    set_todays_rates(ram);
    const buy_figures buy = eval_buy(ram, 3014, 100, market_order);
    holding h;
    h.code = "7203";
    h.shares = 100;
    h.cost = buy.total;
    h.unit_cost = 3030;
    h.commission = buy.commission;
    h.consumption_tax = buy.consumption_tax;
    EXPECT_EQ(buy.total, 302940);
    EXPECT_EQ(buy.break_even, 3045);
    EXPECT_EQ(break_even_of_exact_cost(ram, h, market_order), 3045);
    EXPECT_EQ(position_of_sale(ram, h, 100, market_order).break_even, 3046);
    // Without rounding the two are one.
    const holding even = plain_holding("8306", 100, 800);
    EXPECT_EQ(break_even_of_exact_cost(ram, even, market_order),
              position_of_sale(ram, even, 100, market_order).break_even);
    holding flagged = h;
    flagged.fault = holding_fault::sold_beyond_held;
    // The cost and shares are the same as in the call that gave 3,045 above, so only the fault
    // makes this one throw.
    EXPECT_THROW(break_even_of_exact_cost(ram, flagged, market_order), calc_error);
}

TEST(HoldingSale, TheSellRunTakesItsPositionFromTheHolding) {
    const global_ram ram = default_ram();
    // The three texts are the money in hand, the price and the share count, in that order, and
    // they may carry thousands separators.
    const holding_sell_run out =
        run_sell_of_holding(ram, worked_holding(), "500,000", "1,600", "100", order_kind::market);
    EXPECT_FALSE(out.beyond_held);
    // ASSERT stops the test here if the run did not complete, because the lines below read through
    // its optional results.
    ASSERT_TRUE(out.run.pending);
    EXPECT_EQ(out.run.buy->total, 149000);
    const sell_figures& s = *out.run.sell;
    EXPECT_EQ(s.amount, 160000);
    EXPECT_EQ(s.commission, 1400);
    EXPECT_EQ(s.transfer_tax, 960); // (158,600 − 149,000) × 10 %
    EXPECT_EQ(s.proceeds, 157640);  // withheld
    // The profit is what is left after commission and tax: 157,640 − 149,000 = 8,640. The ratio is
    // that profit over the cost of the shares sold, not over the sale amount.
    EXPECT_EQ(s.profit, 8640);
    EXPECT_EQ(format_ratio(s.ratio), "5.8 %"); // 5.799
    EXPECT_EQ(out.run.cash->after, 657640);
    // The pending record carries the same cash as the run, 500,000 + 157,640, together with the
    // tax of this trade.
    EXPECT_EQ(out.run.pending->new_cash, 657640);
    EXPECT_EQ(out.run.pending->trade_tax, 960);
}

TEST(HoldingSale, TheSellRunRefusesMoreThanHeldAndStopsSilentlyOnBadBoxes) {
    const global_ram ram = default_ram();
    const holding_sell_run beyond =
        run_sell_of_holding(ram, worked_holding(), "500,000", "1,600", "151", order_kind::market);
    // Where position_of_sale throws for too many shares, the run reports it in beyond_held and
    // leaves the figures empty, so a caller has to look at the flag before reading them.
    EXPECT_TRUE(beyond.beyond_held);
    EXPECT_FALSE(beyond.run.buy);
    EXPECT_FALSE(beyond.run.pending);
    for (const char* count : {"0", "-5", "abc"}) {
        SCOPED_TRACE(count);
        const holding_sell_run bad = run_sell_of_holding(ram, worked_holding(), "500,000", "1,600",
                                                         count, order_kind::market);
        // Zero, negative and unreadable counts leave beyond_held false. An empty buy with a false
        // flag thus means unusable input rather than too many shares.
        EXPECT_FALSE(bad.beyond_held);
        EXPECT_FALSE(bad.run.buy);
    }
    // The count of 150 is exactly what is held and so is valid; the empty price is what stops this
    // run.
    const holding_sell_run no_price =
        run_sell_of_holding(ram, worked_holding(), "500,000", "", "150", order_kind::limit);
    EXPECT_FALSE(no_price.run.buy);
    const holding_sell_run no_money =
        run_sell_of_holding(ram, worked_holding(), "x", "1,600", "150", order_kind::limit);
    // The sale figures do not depend on the money in hand, so unreadable money stops the run only
    // at the cash step.
    EXPECT_TRUE(no_money.run.sell);
    EXPECT_FALSE(no_money.run.cash);
}

TEST(HoldingWorth, AHoldingSoldWholeToday) {
    const global_ram ram = default_ram();
    const holding_worth w = worth_today(ram, worked_holding(), 1600);
    EXPECT_EQ(w.market_value, 240000);
    EXPECT_EQ(w.proceeds, 238600);
    // The gain before tax is 238,600 − 223,500 = 15,100. Tax at 10 % takes 1,510 and leaves
    // 13,590, which is 6.08 % of the cost.
    EXPECT_EQ(w.transfer_tax, 1510);
    EXPECT_EQ(w.net_profit, 13590);
    EXPECT_EQ(format_ratio(w.ratio), "6.08 %");
    global_ram own_return = ram;
    own_return.tax_sw = 1; // owed rather than withheld: the same net profit
    EXPECT_EQ(worth_today(own_return, worked_holding(), 1600).net_profit, 13590);
    // A sale at 900 brings 90,000 − 1,400 = 88,600 against a cost of 100,000. There is no gain to
    // tax, and the commission makes the loss larger than the fall in price alone.
    const holding_worth loss = worth_today(ram, plain_holding("6758", 100, 1000), 900);
    EXPECT_EQ(loss.transfer_tax, 0);
    EXPECT_EQ(loss.net_profit, -11400);
}

TEST(HoldingWorth, TheTotalTaxesTheNetGainOfThePricedHoldings) {
    const global_ram ram = default_ram();
    holding flagged = plain_holding("9984", 0, 0);
    flagged.fault = holding_fault::sold_beyond_held;
    const std::vector<holding> held = {worked_holding(), plain_holding("6758", 100, 1000),
                                       plain_holding("8306", 50, 1000), flagged};
    // Prices are matched to holdings by position. The third holding has no price, and the flagged
    // one adds nothing to the worth although it has one.
    const holdings_total t = total_of(ram, held, {1600, 900, std::nullopt, 100});
    EXPECT_EQ(t.cost, 373500);
    // The 50,000 of the unpriced holding counts in cost but not here, so that the worth is
    // compared only with the cost of the holdings behind it.
    EXPECT_EQ(t.priced_cost, 323500);
    ASSERT_TRUE(t.worth);
    EXPECT_EQ(t.worth->market_value, 330000);
    // Commission is charged for each holding separately: 238,600 + 88,600, which is 1,400 off each
    // market value.
    EXPECT_EQ(t.worth->proceeds, 327200);
    // The loss is set off before the tax is worked out: 327,200 − 323,500 = 3,700. Adding up the
    // taxes of the single holdings would give 1,510 instead.
    EXPECT_EQ(t.worth->transfer_tax, 370); // on 3,700, the gain less the loss
    EXPECT_EQ(t.worth->net_profit, 3330);
    // A price list shorter than the holdings is accepted and treated as having no prices: the
    // worth is empty, while the cost is still summed in full.
    EXPECT_FALSE(total_of(ram, held, {}).worth);
    EXPECT_EQ(total_of(ram, held, {}).cost, 373500);
}

} // namespace
} // namespace torumea
