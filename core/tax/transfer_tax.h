// The transfer tax rate as one value, and the tax a rate takes from a gain. The record keeps
// the rate in two forms, tax_p (whole per cent, line 44 of the ledger) and tax_p_milli (the
// exact rate when it is not whole); everything else reads and writes it through here.
#pragma once

#include "core/record/global_ram.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace torumea {

// A rate in thousandths of a per cent: 20315 for 20.315 %, 10000 for 10 %.
struct transfer_tax_rate {
    std::int64_t thousandths;
    friend bool operator==(transfer_tax_rate, transfer_tax_rate) = default;
};

// 住民税's share of the rate, taken as a part of its own above it.
constexpr std::int32_t local_tax_thousandths = 5000;

// Today's rate: 15.315 % 所得税及び復興特別所得税 and 5 % 住民税.
constexpr transfer_tax_rate todays_transfer_tax_rate{20315};

// The rates of the tax on listed shares' gains and dividends, in thousandths of a per cent, and
// the two cuts the return's figures take: one home for the per-sale tax, the year's statement
// and the return.
namespace statutory {
// 住民税, and 所得税及び復興特別所得税, as a broker withholds them.
constexpr std::int64_t withheld_local_rate = local_tax_thousandths;
constexpr std::int64_t withheld_national_rate =
    todays_transfer_tax_rate.thousandths - withheld_local_rate;
constexpr std::int64_t income_tax_rate = 15000;
constexpr std::int64_t municipal_tax_rate = 3000;   // 市町村民税
constexpr std::int64_t prefectural_tax_rate = 2000; // 道府県民税
constexpr std::int64_t local_tax_rate = municipal_tax_rate + prefectural_tax_rate;
static_assert(local_tax_rate == withheld_local_rate);
constexpr std::int64_t rate_scale = 100000;
// 復興特別所得税: 2.1 % of the income tax.
constexpr std::int64_t reconstruction_per_mille = 21;

// amount × numerator / denominator, truncated toward zero to the yen; calc_error on overflow.
// Every tax the program works out is cut so.
std::int64_t part(std::int64_t amount, std::int64_t numerator, std::int64_t denominator);
// Truncated toward zero to a multiple of unit.
std::int64_t truncate_to(std::int64_t amount, std::int64_t unit);
} // namespace statutory

constexpr bool is_whole(transfer_tax_rate rate) {
    return rate.thousandths % 1000 == 0;
}

// The whole per cent, exact halves to the even neighbour: what text_to_long reads from the
// rate's text, and what line 44 holds.
std::int32_t whole_per_cent(transfer_tax_rate);

// The rate in force: tax_p_milli when set, else tax_p.
transfer_tax_rate transfer_tax_rate_of(const global_ram&);

// Stores the rate: tax_p its whole per cent, tax_p_milli the exact rate when it is not whole
// (and cleared when it is). Throws calc_error, changing nothing, when tax_p or tax_p_milli
// cannot hold it.
void set_transfer_tax_rate(global_ram&, transfer_tax_rate);

// A typed rate, whole or with up to three decimals, read as text_to_long and
// text_to_thousandths read it; throws calc_error where either would.
transfer_tax_rate text_to_transfer_tax_rate(std::string_view);
// "20.315" for 20315, "10" for 10000.
std::string transfer_tax_rate_to_text(transfer_tax_rate);

// The tax as a broker withholds it: 住民税 at up to 5 % of the gain, and
// 所得税及び復興特別所得税 at the rest of the rate, each truncated toward zero. At 5 % or
// less the whole tax is the local part and the national part is 0.
struct transfer_tax_parts {
    std::int64_t local;    // 住民税
    std::int64_t national; // 所得税及び復興特別所得税
    std::int64_t total() const { return local + national; }
};
// Throws calc_error when a product leaves 64 bits.
transfer_tax_parts transfer_tax_parts_of(std::int64_t gain, transfer_tax_rate);

// The tax on a gain: a whole rate in one step, gain times the per cent to four decimals then
// cut to yen, as the 66-line layout has always taken it; an exact rate in the two parts above.
// Throws calc_error when the tax is beyond an amount.
std::int32_t transfer_tax_on_gain(std::int32_t gain, transfer_tax_rate);

} // namespace torumea
