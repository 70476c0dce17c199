/*
 * Works trades out into figures and, in separate functions, writes finished results into the
 * record. The eval functions only read the record's settings and the post functions take values
 * already computed, so a caller evaluates before it posts. A sale is measured against the buy
 * figures of its shares, and the record's switch for withheld tax decides both its proceeds and
 * which totals it moves.
 */
#include "core/trades/trade.h"

#include "core/numbers/numbers.h"
#include "core/record/switches.h"
#include "core/tax/calculate.h"

namespace torumea {

cash_figures eval_in_out(const global_ram& ram, std::int32_t before, std::int32_t cash) {
    const std::int32_t after = cash_direction_of(ram) == cash_direction::deposit
                                   ? amount_add(before, cash)
                                   : amount_sub(before, cash);
    return {before, after};
}

buy_figures eval_buy(const global_ram& ram, std::int32_t price, std::int32_t count,
                     std::uint8_t flag) {
    buy_figures figures{};
    figures.amount = amount_mul(count, price);
    figures.commission = calc_fee(ram, figures.amount, flag);
    figures.consumption_tax = calc_consumption_tax(ram, figures.commission);
    figures.total =
        amount_add(amount_add(figures.consumption_tax, figures.amount), figures.commission);
    figures.break_even = calc_break_even(ram, price, count, flag);
    return figures;
}

sell_figures eval_sell(const global_ram& ram, const buy_figures& position, std::int32_t count,
                       std::int32_t sale_price, std::uint8_t flag) {
    sell_figures figures{};
    figures.amount = amount_mul(count, sale_price);
    figures.commission = calc_fee(ram, figures.amount, flag);
    figures.consumption_tax = calc_consumption_tax(ram, figures.commission);
    figures.proceeds =
        amount_sub(amount_sub(figures.amount, figures.consumption_tax), figures.commission);
    figures.transfer_tax = calc_transfer_tax(ram, position.total, figures.proceeds);
    // The tax is worked out on the proceeds before it comes off them. With a position of 100,000,
    // proceeds of 150,000 and a tax of 10,000, the profit is 40,000 when the tax is withheld and
    // 50,000 when it is not.
    if (transfer_tax_withheld(ram))
        figures.proceeds = amount_sub(figures.proceeds, figures.transfer_tax);
    figures.profit = amount_sub(figures.proceeds, position.total);
    const double share =
        checked_divide(static_cast<double>(figures.profit), static_cast<double>(position.total));
    figures.ratio = static_cast<float>(share * 100.0);
    return figures;
}

void post_in_out(global_ram& ram, std::int32_t new_cash) {
    push_history(ram.cash_hist, new_cash);
}

void post_buy(global_ram& ram, std::int32_t new_cash, std::int32_t buy_money,
              std::int32_t buy_num) {
    push_history(ram.cash_hist, new_cash);
    push_history(ram.buy_money_hist, buy_money);
    push_history(ram.buy_num_hist, buy_num);
}

void post_sell(global_ram& ram, std::int32_t new_cash, std::int32_t trade_tax,
               std::int32_t trade_profit) {
    std::int32_t total_tax = ram.total_tax;
    std::int32_t total_profit = ram.total_profit;
    if (transfer_tax_withheld(ram)) {
        total_tax = amount_add(total_tax, trade_tax);
    } else {
        total_profit = amount_add(total_profit, trade_profit);
        // The tax is worked out afresh from the whole accumulated profit, as a sale with a cost of
        // 0, so a loss that lowers the profit enters the same base. From 0, a profit of 50,000 and
        // then one of -20,000 leave a base of 30,000.
        total_tax = calc_transfer_tax(ram, 0, total_profit);
    }
    push_history(ram.cash_hist, new_cash);
    ram.total_tax = total_tax;
    ram.total_profit = total_profit;
}

void post_cash_of_sale(global_ram& ram, std::int32_t new_cash) {
    push_history(ram.cash_hist, new_cash);
}

void clear_totals(global_ram& ram) {
    ram.total_profit = 0;
    ram.total_tax = 0;
}

} // namespace torumea
