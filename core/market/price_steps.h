// The exchange's price steps (呼値の単位) and the lowest price on them that nets a wanted
// profit.
#pragma once

#include "core/record/global_ram.h"
#include "core/trades/trade.h"

#include <cstdint>

namespace torumea {

// The whole-yen step at that price: the ordinary table, or the finer one of the TOPIX500
// constituents, where steps under 1 yen act as 1 because prices are whole yen. A price equal
// to a bound takes that bound's step; a price of 0 or less takes 1.
std::int32_t price_step(std::int32_t price, bool topix500);

// A price is on the steps when it is a multiple of its own step.
bool on_steps(std::int64_t price, bool topix500);
// The lowest price on the steps at or above `price` (at least 1), and the next one above or
// below a price on the steps (below 1 there is none: 0). In 64 bits, so a search may pass the
// 32-bit range and find out.
std::int64_t step_at_or_above(std::int64_t price, bool topix500);
std::int64_t step_above(std::int64_t price, bool topix500);
std::int64_t step_below(std::int64_t price, bool topix500);

// What a sale leaves after commission, consumption tax and transfer tax, withheld or owed:
// the profit under tax_sw 0, the profit less the transfer tax for the own tax return.
std::int64_t net_profit(const global_ram&, const sell_figures&);

// The lowest price on the steps at which selling `count` of `position` by order kind `flag`
// nets at least `wanted` after commission, consumption tax and transfer tax; calc_error if none.
// In a withheld account the sale's tax is the change in the year's withholding: the tax on
// max(0, year_to_date_net + gain) less the tax on max(0, year_to_date_net), so a gain after a
// loss in the year is untaxed up to that loss and a loss after a gain is refunded. A year's net
// gain beyond an amount's range is calc_error.
std::int32_t price_for_net_profit(const global_ram&, const buy_figures& position,
                                  std::int32_t count, std::int64_t wanted, std::uint8_t flag,
                                  bool topix500, std::int64_t year_to_date_net = 0);

} // namespace torumea
