// Evaluating deposits, withdrawals, buys and sales into their figures, and posting them.
#pragma once

#include "core/record/global_ram.h"

#include <cstdint>

namespace torumea {

struct cash_figures {
    std::int32_t before, after;
};

// In the order the buy grid shows them.
struct buy_figures {
    std::int32_t total, amount, commission, consumption_tax, break_even;
};

// In the order the sell grid shows them.
struct sell_figures {
    std::int32_t proceeds, amount, commission, consumption_tax, transfer_tax, profit;
    float ratio;
};

// A deposit while in_flag is nonzero, else a withdrawal.
cash_figures eval_in_out(const global_ram&, std::int32_t before, std::int32_t cash);
buy_figures eval_buy(const global_ram&, std::int32_t price, std::int32_t count, std::uint8_t flag);
// The position is the buy of the shares sold, evaluated under the current settings.
sell_figures eval_sell(const global_ram&, const buy_figures& position, std::int32_t count,
                       std::int32_t sale_price, std::uint8_t flag);

void post_in_out(global_ram&, std::int32_t new_cash);
void post_buy(global_ram&, std::int32_t new_cash, std::int32_t buy_money, std::int32_t buy_num);
// Works out the new totals before it changes anything: on overflow it throws calc_error and
// the record is as it was.
void post_sell(global_ram&, std::int32_t new_cash, std::int32_t trade_tax,
               std::int32_t trade_profit);

// A sale in an account: the cash alone; the accumulated tax and profit are left as they are
// (core/trades/trade_command.h says why).
void post_cash_of_sale(global_ram&, std::int32_t new_cash);

// The main window's clear: the accumulated profit, then the accumulated tax, back to 0.
void clear_totals(global_ram&);

} // namespace torumea
