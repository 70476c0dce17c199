// The windows' commands: a trade worked out on the record as it stands gives the record and the
// row the window's run showed, and a settings change posts only what changes.
#include "core/trades/settings_change.h"
#include "core/trades/trade_command.h"
#include "core/trades/trade_rows.h"
#include "core/trades/trade_runs.h"
#include "tests/core/journal_rows.h"
#include "tests/core/todays_rates.h"

#include <gtest/gtest.h>

#include <vector>

namespace torumea {
namespace {

using namespace std::chrono;

// A Friday and the Tuesday two business days later. The same facts go into each command and,
// through with_band, into the expected rows.
const band_facts band{"7203", "トヨタ自動車", year(2025) / 12 / 19, year(2025) / 12 / 23};

// Fills in what sell_row and cash_row are not given: the cash before the trade, and the security
// and dates of the band. The row comes by value, so the caller's own stays as it was.
journal_row with_band(journal_row row, std::int32_t before) {
    row.cash_before = before;
    row.code = band.code;
    row.name = band.name;
    row.trade_date = band.trade_date;
    row.settle_date = band.settle_date;
    return row;
}

// A sale, a buy and a withdrawal under both tax modes: the command's record and row are those
// the window's own run and posting gave.
TEST(TradeCommand, MakesTheRecordAndRowTheRunShowed) {
    for (const std::uint8_t tax_sw : {0, 1}) {
        global_ram now = testing::todays_rates();
        now.tax_sw = tax_sw;
        // Totals that already hold something, so the records are compared on running sums and not
        // only on first entries.
        now.total_tax = 9720;
        now.total_profit = 4321;

        // The run takes texts as typed, price before shares, with the buy's order kind ahead of
        // the sale's. sale_command below takes the shares before the price and only the sale's
        // kind.
        const sell_run sale =
            run_sell(now, "500000", "1500", "1700", "1000", order_kind::market, order_kind::limit);
        // ASSERT rather than EXPECT, because pending is dereferenced next; a failure ends the
        // test, the other tax mode included.
        ASSERT_TRUE(sale.pending);
        // Posting goes to a copy. now must stay unposted, since the command here and the buy and
        // withdrawal below start from it.
        global_ram sold = now;
        post_sell(sold, sale.pending->new_cash, sale.pending->trade_tax,
                  sale.pending->trade_profit);
        const std::optional<trade_posting> by_command = trade_posting_of(
            now, sale_command{500000, *sale.buy, 1000, 1700, order_kind::limit, band});
        ASSERT_TRUE(by_command);
        EXPECT_TRUE(by_command->after == sold);
        testing::expect_same(
            by_command->row,
            with_band(sell_row(*sale.buy, *sale.sell, 1700, 1000, order_kind::limit), 500000));
        // A limit order is stored in the row as 1, and the market buy below as 0.
        EXPECT_EQ(by_command->row.order_kind, 1);

        const buy_run buy = run_buy(now, "500000", "1500", "200", order_kind::market);
        ASSERT_TRUE(buy.pending);
        global_ram bought = now;
        // Unlike post_sell, this takes the price and the shares, with no tax or profit.
        post_buy(bought, buy.pending->new_cash, 1500, 200);
        const std::optional<trade_posting> buy_command_made =
            trade_posting_of(now, buy_command{500000, 1500, 200, order_kind::market, band});
        ASSERT_TRUE(buy_command_made);
        EXPECT_TRUE(buy_command_made->after == bought);
        EXPECT_EQ(buy_command_made->row.order_kind, 0);
        EXPECT_EQ(buy_command_made->row.amount, buy.buy->amount);

        // The run and the posting both get this copy, so now is still the starting record when the
        // command is worked out.
        global_ram window = now;
        const in_out_run out = run_in_out(window, "500000", "7000", cash_direction::withdrawal);
        ASSERT_TRUE(out.pending);
        post_in_out(window, out.pending->new_cash);
        const std::optional<trade_posting> cash =
            trade_posting_of(now, cash_command{cash_direction::withdrawal, 500000, 7000, band});
        ASSERT_TRUE(cash);
        EXPECT_TRUE(cash->after == window);
        // The false passed to cash_row goes with a withdrawal.
        testing::expect_same(cash->row, with_band(cash_row(false, *out.cash), 500000));
    }
}

// Totals that would overflow post nothing.
TEST(TradeCommand, ASaleWhoseTotalsWouldOverflowCannotBePosted) {
    global_ram now = testing::todays_rates();
    // This is 647 short of 2,147,483,647, the top of a signed 32-bit value. The sale gains 1,000 ×
    // 1,000 = 1,000,000 before costs, and its tax no longer fits on top.
    now.total_tax = 2147483000;
    const sell_run sale =
        run_sell(now, "0", "1000", "2000", "1000", order_kind::market, order_kind::market);
    // The run itself still offers the sale; the refusal is expected only when the command is
    // posted.
    ASSERT_TRUE(sale.pending);
    int posts = 0;
    // Counts the call and then accepts it, so cannot_post can't come from this callback, and a
    // count of 0 shows it was not reached.
    const auto post = [&](const global_ram&, const journal_row&) { return ++posts, true; };
    EXPECT_EQ(
        post_trade(now, sale_command{0, *sale.buy, 1000, 2000, order_kind::market, band}, post),
        trade_outcome::cannot_post);
    EXPECT_EQ(posts, 0);
}

// Only a change that changes the record is posted, as one settings row; a refused box posts
// nothing and names the box.
TEST(SettingsChange, PostsOnlyWhatChanges) {
    const global_ram now = default_ram();
    std::vector<journal_row> posted;
    // Keeps each row and returns true, which post_settings takes as the posting having succeeded.
    const record_post post = [&](const global_ram&, const journal_row& row) {
        posted.push_back(row);
        return true;
    };
    // A change has three parts: switches by member pointer, fee texts and tax texts. An empty list
    // or nullopt leaves that part out. Here the record's own tax texts are read back and must give
    // the same values.
    settings_outcome same = post_settings(now, {{}, std::nullopt, tax_texts_of(now)}, post);
    EXPECT_EQ(same.what, settings_outcome::result::unchanged);
    // Setting a switch to the value it already has counts as no change, as do the record's own fee
    // texts.
    same = post_settings(
        now, {{{&global_ram::tax_sw, now.tax_sw}}, fee_texts_of(now), std::nullopt}, post);
    EXPECT_EQ(same.what, settings_outcome::result::unchanged);
    EXPECT_TRUE(posted.empty());

    // The rate is kept in thousandths of a percent: 20.315 becomes 20315.
    tax_texts rate{"20.315"};
    const settings_outcome changed = post_settings(now, {{}, std::nullopt, rate}, post);
    EXPECT_EQ(changed.what, settings_outcome::result::posted);
    // Stops here if no row came, because posted[0] is read next.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].kind, journal_kind::settings);
    EXPECT_EQ(changed.record.tax_p_milli, 20315);

    // Only the rate box is spoiled; the other boxes keep what they had in the posting that
    // succeeded.
    rate[tax_box::rate] = "abc";
    const settings_outcome refused = post_settings(now, {{}, std::nullopt, rate}, post);
    EXPECT_EQ(refused.what, settings_outcome::result::box_refused);
    ASSERT_TRUE(refused.box);
    EXPECT_EQ(refused.box->box, tax_box::rate);
    EXPECT_TRUE(refused.record == now);
    // Still the one row from the successful change above.
    EXPECT_EQ(posted.size(), 1u);

    // A callback that returns false stands for a posting that was not taken. The outcome is then
    // refused, distinct from box_refused, and the record handed back is the old one.
    const record_post refusing = [](const global_ram&, const journal_row&) { return false; };
    const settings_outcome not_taken =
        post_settings(now, {{{&global_ram::fee_sw, 1}}, std::nullopt, std::nullopt}, refusing);
    EXPECT_EQ(not_taken.what, settings_outcome::result::refused);
    EXPECT_TRUE(not_taken.record == now);
}

} // namespace
} // namespace torumea
