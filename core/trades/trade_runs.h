// The calculate runs of the three trade windows, without a window: each takes the window's
// texts and option choices and gives what the window shows, group by group in the order the
// run shows them, and the values its confirm button records. A run that meets a calc_error
// stops there: the groups shown before that step are given, the rest and the pending values
// are empty.
#pragma once

#include "core/record/global_ram.h"
#include "core/record/switches.h"
#include "core/trades/trade.h"

#include <optional>
#include <string_view>

namespace torumea {

struct in_out_pending {
    std::int32_t new_cash;
};

struct buy_pending {
    std::int32_t buy_money, buy_num, new_cash;
};

struct sell_pending {
    std::int32_t trade_tax, trade_profit, new_cash;
};

struct in_out_run {
    std::optional<cash_figures> cash;
    std::optional<in_out_pending> pending; // only when the run completed
};

struct buy_run {
    std::optional<buy_figures> buy; // shown first
    std::optional<cash_figures> cash;
    std::optional<buy_pending> pending;
};

struct sell_run {
    std::optional<buy_figures> buy; // shown first
    std::optional<sell_figures> sell;
    std::optional<cash_figures> cash;
    std::optional<sell_pending> pending;
};

// Stores the direction in in_flag first, even when the run then fails.
in_out_run run_in_out(global_ram&, std::string_view money, std::string_view add_cash,
                      cash_direction);

buy_run run_buy(const global_ram&, std::string_view money, std::string_view cost,
                std::string_view numral, order_kind);

// One share count serves the position bought and the shares sold.
sell_run run_sell(const global_ram&, std::string_view money, std::string_view buy_money,
                  std::string_view sell_money, std::string_view buy_num, order_kind buy_kind,
                  order_kind sell_kind);

} // namespace torumea
