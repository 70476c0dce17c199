/*
 * Parses the window's texts and evaluates them into figures for display, filling the run's
 * optional groups one step at a time. A calc_error ends the run without reaching the caller, and
 * the groups set before it remain, so the order of the statements decides what a failed run still
 * gives. Pending is set last for that reason.
 */
#include "core/trades/trade_runs.h"

#include "core/numbers/number_text.h"
#include "core/numbers/numbers.h"
#include "core/tax/calculate.h"

namespace torumea {

in_out_run run_in_out(global_ram& ram, std::string_view money, std::string_view add_cash,
                      cash_direction direction) {
    choose_cash_direction(ram, direction);
    in_out_run run;
    try {
        const std::int32_t before = text_to_long(money);
        const std::int32_t cash = text_to_long(add_cash);
        run.cash = eval_in_out(ram, before, cash);
        run.pending = in_out_pending{run.cash->after};
    } catch (const calc_error&) {
    }
    return run;
}

buy_run run_buy(const global_ram& ram, std::string_view money, std::string_view cost,
                std::string_view numral, order_kind kind) {
    buy_run run;
    try {
        const std::int32_t buy_money = text_to_long(cost);
        const std::int32_t buy_num = text_to_long(numral);
        run.buy = eval_buy(ram, buy_money, buy_num, order_flag(kind));
        // The balance is parsed only after buy is set, so a calc_error from here on still leaves
        // the buy's figures, without cash or pending.
        const std::int32_t before = text_to_long(money);
        const std::int32_t new_cash = amount_sub(before, run.buy->total);
        run.cash = cash_figures{before, new_cash};
        run.pending = buy_pending{buy_money, buy_num, new_cash};
    } catch (const calc_error&) {
    }
    return run;
}

sell_run run_sell(const global_ram& ram, std::string_view money, std::string_view buy_money,
                  std::string_view sell_money, std::string_view buy_num, order_kind buy_kind,
                  order_kind sell_kind) {
    sell_run run;
    try {
        const std::int32_t price = text_to_long(buy_money);
        const std::int32_t sale_price = text_to_long(sell_money);
        const std::int32_t count = text_to_long(buy_num);
        run.buy = eval_buy(ram, price, count, order_flag(buy_kind));
        run.sell = eval_sell(ram, *run.buy, count, sale_price, order_flag(sell_kind));
        const std::int32_t before = text_to_long(money);
        // The proceeds are already net of the tax when it is withheld, so nothing more comes off
        // here. The tax and profit travel in pending beside the new cash, as post_sell takes them
        // separately.
        const std::int32_t new_cash = amount_add(before, run.sell->proceeds);
        run.cash = cash_figures{before, new_cash};
        run.pending = sell_pending{run.sell->transfer_tax, run.sell->profit, new_cash};
    } catch (const calc_error&) {
    }
    return run;
}

} // namespace torumea
