// Trades in accounts, worked by hand: a withheld account withholds on its own year to date (two
// brokers are never netted; a loss after a gain is refunded into the cash), `specified` and
// `general` owe the tax on the return, NISA pays none; the NISA's room refuses a buy beyond it.
#include "core/trades/trade_command.h"

#include "core/trades/posting.h"
#include "core/trades/trade.h"
#include "tests/core/account_fixture.h"
#include "tests/core/todays_rates.h"

#include <gtest/gtest.h>

#include <vector>

namespace torumea {
namespace {

using namespace std::chrono;

using testing::account_with;

// Broker A and broker B withheld, a 特定 without withholding, a 一般, the NISA's two 枠 and an
// old NISA.
const std::vector<account> accounts = {account_with(1, account_kind::specified_withheld),
                                       account_with(2, account_kind::specified_withheld),
                                       account_with(3, account_kind::specified),
                                       account_with(4, account_kind::general),
                                       account_with(5, account_kind::nisa_growth),
                                       account_with(6, account_kind::nisa_tsumitate),
                                       account_with(7, account_kind::old_nisa)};

// The journal so far and the record, as the owner keeps them.
struct book {
    global_ram ram = testing::todays_rates();
    std::vector<journal_row> rows;

    band_facts band(std::int64_t account, year_month_day day) const {
        return {"7203", "トヨタ自動車", day, day, account}; // settled the same day, for short
    }
    // Posts the command with its account's context; the row as written.
    std::optional<journal_row> post(const trade_command& command) {
        const trade_command in_account = with_account_context(command, rows, accounts);
        if (check_account_trade(in_account).refusal != account_refusal::none) return std::nullopt;
        const std::optional<trade_posting> made = trade_posting_of(ram, in_account);
        if (!made) return std::nullopt;
        rows.push_back(complete_row(made->row, ram, made->after));
        ram = made->after;
        rows.back().seq = static_cast<std::int64_t>(rows.size());
        return rows.back();
    }
    // A sale of 1,000 at 1,000 whose net (差引金額) after its commission is `gain`.
    std::optional<journal_row> sell_for(std::int64_t account, year_month_day day,
                                        std::int64_t gain) {
        const sell_figures plain = eval_sell(ram, {1, 1, 0, 0, 0}, 1000, 1000, 0);
        const std::int64_t before_tax =
            std::int64_t{plain.amount} - plain.commission - plain.consumption_tax;
        buy_figures position{};
        position.total = static_cast<std::int32_t>(before_tax - gain);
        return post(sale_command{ram.cash_hist[0], position, 1000, 1000, order_kind::market,
                                 band(account, day)});
    }
    std::optional<journal_row> buy(std::int64_t account, year_month_day day, std::int32_t price,
                                   std::int32_t count) {
        return post(
            buy_command{ram.cash_hist[0], price, count, order_kind::market, band(account, day)});
    }
};

// The cash a sale brought: its proceeds before tax less what was withheld (plus a refund).
std::int64_t cash_in(const journal_row& row) {
    return row.cash_after - row.cash_before;
}
std::int64_t before_tax(const journal_row& row) {
    return row.amount - row.commission - row.consumption_tax;
}

struct sale_case {
    const char* label;
    std::int64_t account, gain;
    std::int64_t tax;    // the row's transfer tax
    std::int64_t taken;  // what left the cash for it (< 0: refunded into it)
    std::uint8_t tax_sw; // the account's tax mode, whatever the ledger's
};

class AccountSale : public ::testing::TestWithParam<sale_case> {};

// One sale in a fresh account: 100,000 × 15.315 % = 15,315 and × 5 % = 5,000.
TEST_P(AccountSale, TakesTheTaxOfItsAccountsKind) {
    const sale_case c = GetParam();
    book b;
    b.ram.total_tax = 777;
    b.ram.total_profit = 888;
    const std::optional<journal_row> sale = b.sell_for(c.account, year(2025) / 6 / 2, c.gain);
    ASSERT_TRUE(sale);
    EXPECT_EQ(sale->transfer_tax, c.tax);
    EXPECT_EQ(cash_in(*sale), before_tax(*sale) - c.taken);
    EXPECT_EQ(sale->profit, before_tax(*sale) - c.taken - sale->position_cost);
    EXPECT_EQ(sale->tax_sw, c.tax_sw);
    EXPECT_EQ(sale->account, c.account);
    // The ledger's totals are the postings' in no account.
    EXPECT_EQ(b.ram.total_tax, 777);
    EXPECT_EQ(b.ram.total_profit, 888);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AccountSale,
                         ::testing::Values(sale_case{"withheld_gain", 1, 100000, 20315, 20315, 0},
                                           sale_case{"withheld_loss", 1, -100000, 0, 0, 0},
                                           sale_case{"specified_owes_it", 3, 100000, 20315, 0, 1},
                                           sale_case{"general_owes_it", 4, 100000, 20315, 0, 1},
                                           sale_case{"nisa_gain_untaxed", 5, 100000, 0, 0, 1},
                                           sale_case{"nisa_loss_untaxed", 5, -100000, 0, 0, 1},
                                           sale_case{"tsumitate_gain_untaxed", 6, 250000, 0, 0, 1}),
                         [](const auto& info) { return std::string(info.param.label); });

// Broker A's +100,000 and broker B's −100,000: A withholds 20,315 and B refunds nothing, where
// one pool would have netted them to nothing withheld.
TEST(AccountSales, TwoBrokersAreNeverNetted) {
    book b;
    const std::optional<journal_row> a = b.sell_for(1, year(2025) / 3 / 3, 100000);
    const std::optional<journal_row> loss = b.sell_for(2, year(2025) / 3 / 4, -100000);
    ASSERT_TRUE(a && loss);
    EXPECT_EQ(a->transfer_tax, 20315);
    EXPECT_EQ(loss->transfer_tax, 0);
    EXPECT_EQ(cash_in(*loss), before_tax(*loss));
}

// A gain of 20,548 withholds 3,146 + 1,027 = 4,173 (20,548 × 15.315 % = 3,146.9, × 5 % =
// 1,027.4); a loss of 30,000 after it leaves the year at −9,452, so the broker pays the 4,173
// back, into the cash. A gain of 5,000 then is within the year's loss: nothing withheld. In
// the next year the account starts again from 0.
TEST(AccountSales, ALossAfterAGainIsRefundedIntoTheCash) {
    book b;
    const std::optional<journal_row> gain = b.sell_for(1, year(2025) / 5 / 1, 20548);
    ASSERT_TRUE(gain);
    EXPECT_EQ(gain->transfer_tax, 4173);
    EXPECT_EQ(cash_in(*gain), before_tax(*gain) - 4173);
    const std::optional<journal_row> loss = b.sell_for(1, year(2025) / 8 / 1, -30000);
    ASSERT_TRUE(loss);
    EXPECT_EQ(loss->transfer_tax, -4173);
    EXPECT_EQ(cash_in(*loss), before_tax(*loss) + 4173);
    EXPECT_EQ(b.ram.cash_hist[0], loss->cash_after);
    const std::optional<journal_row> within = b.sell_for(1, year(2025) / 9 / 1, 5000);
    ASSERT_TRUE(within);
    EXPECT_EQ(within->transfer_tax, 0);
    const std::optional<journal_row> next_year = b.sell_for(1, year(2026) / 1 / 6, 20548);
    ASSERT_TRUE(next_year);
    EXPECT_EQ(next_year->transfer_tax, 4173);
}

TEST(AccountSales, ATradeInAnAccountWithoutItsContextIsNotPosted) {
    book b;
    const sale_command sale{
        1000000, {}, 100, 1000, order_kind::market, b.band(1, year(2025) / 5 / 1)};
    EXPECT_FALSE(trade_posting_of(b.ram, sale));
    EXPECT_EQ(check_account_trade(sale).refusal, account_refusal::unknown);
    EXPECT_EQ(post_trade(b.ram, sale, [](const global_ram&, const journal_row&) { return true; }),
              trade_outcome::refused_by_account);
}

// 1,000 @ 1,500 and 300 @ 3,000 fill the year's 成長投資枠 of 2,400,000 exactly; a yen more is
// refused with 0 left. A sale of 1,000 of the 1,300 shares frees their book value from next
// year, not this: 2,400,000 ÷ 1,300 = 1,846.2, 1,847 a share, 1,847,000.
TEST(NisaRoom, AYearsBuysUpToTheGrowthLimitAndTheRefusalPastIt) {
    book b;
    b.ram.cash_hist[0] = 10000000;
    ASSERT_TRUE(b.buy(5, year(2024) / 3 / 1, 1500, 1000));
    ASSERT_TRUE(b.buy(5, year(2024) / 6 / 3, 3000, 300));
    const buy_command more{b.ram.cash_hist[0], 1, 1, order_kind::market,
                           b.band(5, year(2024) / 9 / 2)};
    const account_check refused = check_account_trade(with_account_context(more, b.rows, accounts));
    EXPECT_EQ(refused.refusal, account_refusal::nisa_room);
    EXPECT_EQ(refused.room.left, 0);
    EXPECT_EQ(refused.room.limit, nisa_limit::per_year);
    EXPECT_FALSE(b.post(more));

    ASSERT_TRUE(b.sell_for(5, year(2024) / 10 / 1, 0)); // 1,000 shares
    const account_check still = check_account_trade(with_account_context(more, b.rows, accounts));
    EXPECT_EQ(still.refusal, account_refusal::nisa_room);
    const std::optional<account_context> after =
        account_context_of(b.rows, accounts, 5, year(2024) / 10 / 2, year(2024) / 10 / 4);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->room.freed_next_year, 1847000);
    EXPECT_EQ(after->room.growth_used, 2400000);
    // The つみたて枠 is apart: 1,200,000 of its own.
    EXPECT_TRUE(b.buy(6, year(2024) / 9 / 2, 1000, 1200));
    EXPECT_FALSE(b.buy(6, year(2024) / 9 / 3, 1, 1));
}

// Five years of 2,400,000 use the 成長投資枠's lifetime 12,000,000; a sale in the fifth frees
// its book value, 600,000, on 1 January: the sixth year's room is that, not 2,400,000.
TEST(NisaRoom, ASaleFreesRoomNextYearButNotThisYear) {
    book b;
    b.ram.cash_hist[0] = 100000000;
    for (int y = 2024; y <= 2028; ++y) ASSERT_TRUE(b.buy(5, year(y) / 2 / 1, 2400, 1000)) << y;
    // 250 of the 5,000 shares held at 12,000,000: 2,400 a share, 600,000.
    const buy_figures position{600000, 600000, 0, 0, 0};
    ASSERT_TRUE(b.post(sale_command{b.ram.cash_hist[0], position, 250, 2500, order_kind::market,
                                    b.band(5, year(2028) / 6 / 1)}));
    const std::optional<account_context> now =
        account_context_of(b.rows, accounts, 5, year(2028) / 7 / 1, year(2028) / 7 / 3);
    ASSERT_TRUE(now);
    EXPECT_EQ(now->room.growth_left, 0);
    EXPECT_EQ(now->room.freed_next_year, 600000);
    EXPECT_FALSE(b.buy(5, year(2028) / 7 / 1, 1, 1));
    const buy_command beyond{b.ram.cash_hist[0], 600001, 1, order_kind::market,
                             b.band(5, year(2029) / 1 / 5)};
    const account_check next = check_account_trade(with_account_context(beyond, b.rows, accounts));
    EXPECT_EQ(next.refusal, account_refusal::nisa_room);
    EXPECT_EQ(next.room.left, 600000);
    EXPECT_EQ(next.room.limit, nisa_limit::growth_lifetime);
    EXPECT_TRUE(b.buy(5, year(2029) / 1 / 5, 600000, 1));
}

TEST(NisaRoom, AnOldNisaTakesNoBuysFrom2024AndAClosedAccountNone) {
    book b;
    b.ram.cash_hist[0] = 10000000;
    EXPECT_TRUE(b.buy(7, year(2023) / 12 / 28, 1000, 100));
    const buy_command late{b.ram.cash_hist[0], 1000, 100, order_kind::market,
                           b.band(7, year(2024) / 1 / 4)};
    EXPECT_EQ(check_account_trade(with_account_context(late, b.rows, accounts)).refusal,
              account_refusal::old_nisa);
    std::vector<account> closed = accounts;
    closed[2].closed = true;
    const buy_command in_closed{b.ram.cash_hist[0], 1000, 100, order_kind::market,
                                b.band(3, year(2025) / 1 / 6)};
    EXPECT_EQ(check_account_trade(with_account_context(in_closed, b.rows, closed)).refusal,
              account_refusal::closed);
}

} // namespace
} // namespace torumea
