// A sale of shares of a holding: the position eval_sell takes comes from the holding's cost,
// not from a buy evaluated again under today's settings. And what a holding is worth today.
#pragma once

#include "core/record/global_ram.h"
#include "core/record/switches.h"
#include "core/tax/holdings.h"
#include "core/trades/trade.h"
#include "core/trades/trade_runs.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace torumea {

// The position of a sale of `shares` of the holding: total is their 取得費 (unit cost ×
// shares); commission and consumption_tax the holding's, pro rata to the shares sold (rounded
// down); amount the rest of the total, so any yen of rounding is in it; break_even the price
// at which a sale by order kind `flag` clears the total. calc_error for fewer than one share,
// beyond the shares held, for a flagged holding, and when a figure leaves the range of an
// amount.
buy_figures position_of_sale(const global_ram&, const holding&, std::int64_t shares,
                             std::uint8_t flag);

// The break-even of the whole holding against what its buys cost (its exact cost) rather than
// its 取得費 (unit cost rounded up × shares): the price the buy window gives for one buy of the
// same shares. It is at most a yen or so below position_of_sale()'s, and equal when the unit
// cost needed no rounding. calc_error as for position_of_sale().
std::int32_t break_even_of_exact_cost(const global_ram&, const holding&, std::uint8_t flag);

struct holding_sell_run {
    sell_run run;             // as run_sell gives it; the position (buy) from the holding
    bool beyond_held = false; // more shares typed than held: nothing worked out
};

// The sell window's run with a holding chosen: buy_num is the shares sold, the position comes
// from the holding and the break-even is priced at the sale's order kind.
holding_sell_run run_sell_of_holding(const global_ram&, const holding&, std::string_view money,
                                     std::string_view sell_money, std::string_view buy_num,
                                     order_kind sell_kind);

// A holding sold whole today at `price` by market order under the current settings.
struct holding_worth {
    std::int64_t market_value; // price × shares
    std::int64_t proceeds;     // after commission and consumption tax
    std::int64_t transfer_tax; // at the current rate on the gain
    std::int64_t net_profit;   // proceeds − transfer tax − cost, whether withheld or owed
    float ratio;               // net profit ÷ cost, in per cent
};
// calc_error for a flagged holding and when a figure leaves the range of an amount.
holding_worth worth_today(const global_ram&, const holding&, std::int64_t price);

// What the holdings window shows of a holding beyond its cost: the break-even price of selling
// all of it by market order, and its worth at today's price; each empty where there is none (a
// flagged holding, a figure beyond the range of an amount, no price typed).
struct holding_figures {
    std::optional<holding_worth> worth;
    std::optional<std::int64_t> break_even;
    // Against what the buys cost, when the unit cost's rounding up makes it another.
    std::optional<std::int64_t> exact_cost_break_even;
};
// kind: the account's (worth_in_account); none for the holdings in no account.
holding_figures figures_of_holding(const global_ram&, const holding&,
                                   std::optional<std::int64_t> todays_price,
                                   std::optional<account_kind> kind = std::nullopt);

// The holdings together: the cost of all, and the worth of those with a price today. The
// transfer tax is on their net gain, as gains and losses within one account offset.
struct holdings_total {
    std::int64_t cost = 0;              // of every holding not flagged
    std::optional<holding_worth> worth; // empty when no holding has a price or it failed
    std::int64_t priced_cost = 0;       // the cost of those with a price
};
holdings_total total_of(const global_ram&, const std::vector<holding>&,
                        const std::vector<std::optional<std::int64_t>>& prices);

// The same per account (core/tax/holdings.h), by id, 0 for the holdings in no account: prices
// as for total_of, one a holding.
struct account_total {
    std::int64_t account = 0;
    holdings_total total;
};
std::vector<account_total>
totals_by_account(const global_ram&, const std::vector<holding>&,
                  const std::vector<std::optional<std::int64_t>>& prices);
// The same with the accounts' kinds: a NISA account's worth owes no transfer tax.
std::vector<account_total> totals_by_account(const global_ram&, const std::vector<holding>&,
                                             const std::vector<std::optional<std::int64_t>>& prices,
                                             const std::vector<account>& accounts);

// A holding's worth today in an account of `kind`: as worth_today, untaxed in a NISA account.
holding_worth worth_in_account(const global_ram&, const holding&, std::int64_t price,
                               account_kind kind);

} // namespace torumea
