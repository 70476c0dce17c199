// The journal's rows of the trade windows' postings, with the figures of their runs.
#pragma once

#include "core/record/journal_row.h"
#include "core/record/switch_bytes.h"
#include "core/trades/trade.h"

#include <cstdint>

namespace torumea {

journal_row cash_row(bool deposit, const cash_figures&);
journal_row buy_row(const buy_figures&, std::int32_t price, std::int32_t count, order_kind);
// price and count: the sale's; position: the buy of the shares sold.
journal_row sell_row(const buy_figures& position, const sell_figures&, std::int32_t price,
                     std::int32_t count, order_kind);

} // namespace torumea
