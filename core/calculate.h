// Commission, consumption tax, transfer tax and break-even price under the ledger's settings.
#pragma once

#include "core/global_ram.h"

#include <cstdint>

namespace torumea {

// The order-kind flag of calc_fee and calc_break_even: nonzero for a limit order. The runs
// (core/trade_runs.h) take the windows' choice as a bool and pass these.
constexpr std::uint8_t market_order = 0;
constexpr std::uint8_t limit_order = 255;

// The single nearest to 0.05, used with its exact value.
constexpr double consumption_tax_factor = static_cast<double>(0.05f);

// The factor in force: the single nearest to sotozei_ritu / 100 when a rate is set, with its
// exact value, else the constant above.
double consumption_tax_factor_of(const global_ram&);

std::int32_t calc_fee(const global_ram&, std::int32_t amount, std::uint8_t flag);
// Never fails at the 66-line layout's 5 %; a set rate can take the tax beyond range.
std::int32_t calc_consumption_tax(const global_ram&, std::int32_t commission);
// At tax_p, or at tax_p_milli when that is set: the gain times the rate in thousandths /
// 100,000, the fraction dropped toward zero.
std::int32_t calc_transfer_tax(const global_ram&, std::int32_t cost, std::int32_t proceeds);
std::int32_t calc_break_even(const global_ram&, std::int32_t price, std::int32_t count,
                             std::uint8_t flag);
// The same search for a position of a given cost, such as shares of a holding: the estimate
// is (cost + the commission and consumption tax a trade of `amount` pays) ÷ count, so a cost of
// price × count plus its own fees gives calc_break_even's price.
std::int32_t calc_break_even_of_cost(const global_ram&, std::int32_t amount, std::int32_t cost,
                                     std::int32_t count, std::uint8_t flag);

namespace plain {

// The factor in force found by comparing the neighbours of the rounded quotient; the same
// factor as above, bit for bit (see core/numbers.h).
double consumption_tax_factor_of(const global_ram&);

} // namespace plain

} // namespace torumea
