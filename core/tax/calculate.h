// Commission, consumption tax, transfer tax and break-even price under the ledger's settings.
#pragma once

#include "core/record/global_ram.h"
#include "core/record/switches.h"

#include <cstdint>

namespace torumea {

// The single nearest to 0.05, used with its exact value.
constexpr double consumption_tax_factor = static_cast<double>(0.05f);

// Today's consumption tax rate, in per cent.
constexpr float todays_consumption_tax_ritu = 10.0f;

// The factor in force: the single nearest to sotozei_ritu / 100 when a rate is set, with its
// exact value, else the constant above.
double consumption_tax_factor_of(const global_ram&);

std::int32_t calc_fee(const global_ram&, std::int32_t amount, std::uint8_t flag);
// Never fails at the 66-line layout's 5 %; a set rate can take the tax beyond range.
std::int32_t calc_consumption_tax(const global_ram&, std::int32_t commission);
// The tax on the gain at the rate in force, whole in one step or exact in two parts (see
// core/tax/transfer_tax.h); 0 without a gain.
std::int32_t calc_transfer_tax(const global_ram&, std::int32_t cost, std::int32_t proceeds);
std::int32_t calc_break_even(const global_ram&, std::int32_t price, std::int32_t count,
                             std::uint8_t flag);
// The same search for a position of a given cost, such as shares of a holding: the estimate
// is (cost + the commission and consumption tax a trade of `amount` pays) ÷ count, so a cost of
// price × count plus its own fees gives calc_break_even's price.
std::int32_t calc_break_even_of_cost(const global_ram&, std::int32_t amount, std::int32_t cost,
                                     std::int32_t count, std::uint8_t flag);

} // namespace torumea
