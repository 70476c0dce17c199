/*
 * Copies a trade's figures into a new journal row and leaves the rest, such as the dates and the
 * account, for the caller to fill in.
 */
#include "core/trades/trade_rows.h"

#include <cstdlib>

namespace torumea {

journal_row cash_row(bool deposit, const cash_figures& cash) {
    journal_row row;
    row.kind = deposit ? journal_kind::deposit : journal_kind::withdrawal;
    row.cash_before = cash.before;
    // The amount is the distance between the balances without a sign; the kind tells the
    // direction. From 100,000 to 70,000 it is 30,000. Widening first keeps a difference beyond 32
    // bits from overflowing.
    row.amount = std::llabs(static_cast<std::int64_t>(cash.after) - cash.before);
    return row;
}

journal_row buy_row(const buy_figures& buy, std::int32_t price, std::int32_t count,
                    order_kind kind) {
    journal_row row;
    row.kind = journal_kind::buy;
    row.order_kind = journal_order_byte(kind);
    row.unit_price = price;
    row.shares = count;
    row.amount = buy.amount;
    row.commission = buy.commission;
    row.consumption_tax = buy.consumption_tax;
    return row;
}

journal_row sell_row(const buy_figures& position, const sell_figures& sale, std::int32_t price,
                     std::int32_t count, order_kind kind) {
    journal_row row;
    row.kind = journal_kind::sell;
    row.order_kind = journal_order_byte(kind);
    row.unit_price = price;
    row.shares = count;
    row.amount = sale.amount;
    row.commission = sale.commission;
    row.consumption_tax = sale.consumption_tax;
    row.transfer_tax = sale.transfer_tax;
    row.profit = sale.profit;
    row.position_cost = position.total;
    return row;
}

} // namespace torumea
