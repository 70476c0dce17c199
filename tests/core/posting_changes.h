// Changes as the trade windows once described them, for the tests, the kill test's poster and
// the benchmarks that post without a window: only what the row needs beyond what the session
// completes (core/trades/posting.h).
#pragma once

#include "core/record/journal_row.h"

#include <cstdint>

namespace torumea {

inline journal_row cash_change(bool deposit, std::int32_t cash) {
    journal_row row;
    row.kind = deposit ? journal_kind::deposit : journal_kind::withdrawal;
    row.amount = cash;
    return row;
}

inline journal_row buy_change(std::int32_t unit_price, std::int32_t shares) {
    journal_row row;
    row.kind = journal_kind::buy;
    row.unit_price = unit_price;
    row.shares = shares;
    return row;
}

} // namespace torumea
