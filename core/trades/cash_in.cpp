/*
 * Builds cash-in postings: one function tests the new balance against the ledger's range and
 * returns the changed record with its row, the other prepares the sell row for a split's fraction.
 */
#include "core/trades/cash_in.h"

#include "core/numbers/numbers.h"
#include "core/trades/trade.h"

#include <limits>

namespace torumea {

std::optional<trade_posting> cash_in_posting(const global_ram& now, journal_row row,
                                             std::int64_t cash) {
    const std::int64_t before = now.cash_hist[0];
    // Comparing with the room left avoids a sum that could overflow: from a balance of
    // 2,147,483,000, cash of 647 passes and 648 is refused.
    if (cash < 0 || cash > std::int64_t{std::numeric_limits<std::int32_t>::max()} - before)
        return std::nullopt;
    trade_posting posting{now, std::move(row)};
    post_in_out(posting.after, static_cast<std::int32_t>(before + cash));
    posting.row.cash_before = before;
    return posting;
}

journal_row fraction_sale_of(const journal_row& split, std::int64_t cash, std::int64_t cost) {
    journal_row sale;
    sale.kind = journal_kind::sell;
    sale.code = split.code;
    sale.name = split.name;
    sale.trade_date = split.trade_date;
    sale.settle_date = split.trade_date;
    sale.amount = cash;
    sale.position_cost = cost;
    sale.profit = wide_sub(cash, cost);
    return sale;
}

} // namespace torumea
