/*
 * Works out what a trade costs in whole yen: the commission, the consumption tax on it, the tax on
 * a gain, and the lowest tried selling price that leaves a profit. The break-even search runs the
 * commission and then its consumption tax for the purchase and again for each price tried, so a
 * change to either moves its answer; the tax on the gain plays no part in it. Settings are only
 * read, and nothing is kept between calls.
 */
#include "core/calculate.h"

#include "core/numbers.h"

#include <cmath>
#include <limits>

namespace torumea {

namespace {

// Prices tried above the estimate, besides the estimate itself.
constexpr std::int32_t break_even_steps = 200;

// The first row whose bound is at or above the amount wins, so the bounds must rise down the
// table. With bounds 100000 and 500000, an amount of 100000 takes the first row and 100001 the
// second. A bound of 0 marks a row to skip, yet the last row's fee still applies when no bound
// matches.
std::int32_t flat_fee(const global_ram& ram, std::int32_t amount) {
    for (std::size_t row = 0; row < flat_rows; ++row) {
        if (ram.fix_level[row] != 0 && ram.fix_level[row] >= amount) return ram.fix_fee[row];
    }
    return ram.fix_fee[flat_rows - 1]; // the last row catches everything above
}

// The single nearest to rate / 100, rounded once: the double quotient rounded again to a
// single could miss it. 100 times a single is exact in double precision, so the candidates
// around the quotient are compared without rounding. (No rate lies halfway between two.)
float single_nearest_hundredth(float rate) {
    const float guess = static_cast<float>(static_cast<double>(rate) / 100.0);
    const auto distance = [rate](float candidate) {
        return std::fabs(static_cast<double>(rate) - 100.0 * static_cast<double>(candidate));
    };
    float best = guess;
    for (const float neighbour : {std::nextafter(guess, -std::numeric_limits<float>::infinity()),
                                  std::nextafter(guess, std::numeric_limits<float>::infinity())}) {
        const double gap = distance(neighbour), best_gap = distance(best);
        if (gap < best_gap) best = neighbour;
    }
    return best;
}

// A percentage of an amount, to four decimals and then cut to whole yen.
std::int32_t percent_of(std::int32_t amount, fixed4 rate) {
    // The rate stays in per cent until the last step: 123456 at 0.5 gives 61728, then 617.28, cut
    // to 617.
    const fixed4 product = fixed4_mul(fixed4_from_long(amount), rate);
    return cut_to_yen(fixed4_to_double(product) / 100.0);
}

std::int32_t scheduled_fee(const global_ram& ram, std::int32_t amount, std::uint8_t flag) {
    const bool limit = flag != 0;
    const float rate = limit ? ram.sasi_ritu : ram.nari_ritu;
    const std::int32_t minimum = limit ? ram.sasi_mini : ram.nari_mini;
    const std::int32_t maximum = limit ? ram.sasi_max : ram.nari_max;

    std::int32_t fee = percent_of(amount, fixed4_from_double(rate));
    // The maximum is tested only when the minimum did not apply, so a fee raised to the minimum is
    // not cut again.
    if (fee < minimum)
        fee = minimum;
    else if (fee > maximum)
        fee = maximum;

    // more_ritu is a percentage taken off after the limits, so the fee can fall below the minimum
    // again. At 20 a fee of 1000 becomes 800; with a minimum of 900 it goes back to 900 if mini_sw
    // is 0 and stays 800 otherwise.
    if (ram.more_ritu != 0.0f) {
        const double remaining = (100.0 - static_cast<double>(ram.more_ritu)) / 100.0;
        const fixed4 share = fixed4_from_double(remaining);
        fee = fixed4_to_long(fixed4_trunc(fixed4_mul(fixed4_from_long(fee), share)));
        if (ram.mini_sw == 0 && fee < minimum) fee = minimum;
    }
    return fee;
}

} // namespace

// Any fee_sw other than 1 means the percentage schedule; the flat table ignores the order kind.
std::int32_t calc_fee(const global_ram& ram, std::int32_t amount, std::uint8_t flag) {
    return ram.fee_sw == 1 ? flat_fee(ram, amount) : scheduled_fee(ram, amount, flag);
}

double consumption_tax_factor_of(const global_ram& ram) {
    // Tests whether a rate is set, not its value: a set rate of 0 gives a factor of 0, not the
    // default.
    if (!ram.sotozei_ritu) return consumption_tax_factor;
    return static_cast<double>(single_nearest_hundredth(*ram.sotozei_ritu));
}

std::int32_t calc_consumption_tax(const global_ram& ram, std::int32_t commission) {
    if (ram.sotozei_sw == 0) return 0;
    return cut_to_yen(fixed4_to_double(fixed4_from_long(commission)) *
                      consumption_tax_factor_of(ram));
}

std::int32_t calc_transfer_tax(const global_ram& ram, std::int32_t cost, std::int32_t proceeds) {
    // A loss or an even trade is taxed at 0, never at a negative amount.
    if (cost >= proceeds) return 0;
    const std::int32_t gain = amount_sub(proceeds, cost);
    if (ram.tax_p_milli) {
        // Exact in 64 bits; the division drops the fraction toward zero.
        return wide_to_amount(std::int64_t{gain} * *ram.tax_p_milli / 100000);
    }
    return percent_of(gain, fixed4_from_long(ram.tax_p));
}

std::int32_t calc_break_even(const global_ram& ram, std::int32_t price, std::int32_t count,
                             std::uint8_t flag) {
    const std::int32_t amount = amount_mul(price, count);
    const std::int32_t fee = calc_fee(ram, amount, flag);
    const std::int32_t tax = calc_consumption_tax(ram, fee);
    std::int32_t s = amount_add(amount_mul(2, fee), amount);
    s = amount_add(s, amount_mul(2, tax));
    // Assumes the sale pays the same fee and tax as the purchase. At price 1000, count 100, a flat
    // fee of 500 and no consumption tax, this is 101000 / 100 = 1010.
    const std::int32_t estimate =
        double_to_long(checked_divide(static_cast<double>(s), static_cast<double>(count)));
    const std::int32_t cost = amount_add(amount_add(amount, fee), tax);

    // The fee is worked out anew for each price, since a larger sale may reach another row or
    // limit. The net must exceed the cost: in the example 1010 nets 100500, just the cost, so 1011
    // is returned.
    for (std::int32_t step = 0; step <= break_even_steps; ++step) {
        const std::int32_t tried = amount_add(estimate, step);
        const std::int32_t sale = amount_mul(count, tried);
        const std::int32_t sale_fee = calc_fee(ram, sale, flag);
        const std::int32_t sale_tax = calc_consumption_tax(ram, sale_fee);
        const std::int32_t net = amount_sub(amount_sub(sale, sale_fee), sale_tax);
        if (cost < net) return tried;
    }
    // No price up to 200 above the estimate made a profit; the next one is returned without being
    // tried.
    return amount_add(estimate, break_even_steps + 1);
}

} // namespace torumea
