#include "core/trades/posting.h"

namespace torumea {

journal_row change_of(journal_kind kind) {
    journal_row row;
    row.kind = kind;
    return row;
}

journal_row cash_change(bool deposit, std::int32_t cash) {
    journal_row row = change_of(deposit ? journal_kind::deposit : journal_kind::withdrawal);
    row.amount = cash;
    return row;
}

journal_row buy_change(std::int32_t unit_price, std::int32_t shares) {
    journal_row row = change_of(journal_kind::buy);
    row.unit_price = unit_price;
    row.shares = shares;
    return row;
}

journal_row sell_change(std::int32_t transfer_tax, std::int32_t profit) {
    journal_row row = change_of(journal_kind::sell);
    row.transfer_tax = transfer_tax;
    row.profit = profit;
    return row;
}

} // namespace torumea
