#include "core/trades/trade_rows.h"

#include "core/trades/posting.h"

#include <cstdlib>

namespace torumea {

journal_row cash_row(bool deposit, const cash_figures& cash) {
    journal_row row = change_of(deposit ? journal_kind::deposit : journal_kind::withdrawal);
    row.cash_before = cash.before;
    row.amount = std::llabs(static_cast<std::int64_t>(cash.after) - cash.before);
    return row;
}

journal_row buy_row(const buy_figures& buy, const buy_pending& pending, bool limit) {
    journal_row row = buy_change(pending.buy_money, pending.buy_num);
    row.order_kind = limit ? 1 : 0;
    row.amount = buy.amount;
    row.commission = buy.commission;
    row.consumption_tax = buy.consumption_tax;
    return row;
}

journal_row sell_row(const buy_figures& position, const sell_figures& sale, std::int32_t price,
                     std::int32_t count, bool limit) {
    journal_row row = sell_change(sale.transfer_tax, sale.profit);
    row.order_kind = limit ? 1 : 0;
    row.unit_price = price;
    row.shares = count;
    row.amount = sale.amount;
    row.commission = sale.commission;
    row.consumption_tax = sale.consumption_tax;
    row.position_cost = position.total;
    return row;
}

} // namespace torumea
