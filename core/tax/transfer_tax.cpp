/*
 * Holds the arithmetic shared by the taxes, and moves a rate between its text, its two stored
 * fields and its value in thousandths. The tax on a gain takes one of two paths, by whether the
 * rate is a whole per cent.
 */
#include "core/tax/transfer_tax.h"

#include "core/numbers/number_text.h"
#include "core/numbers/numbers.h"

#include <algorithm>
#include <limits>

namespace torumea {

namespace statutory {

std::int64_t part(std::int64_t amount, std::int64_t numerator, std::int64_t denominator) {
    // Multiplying first keeps the fraction until the end: 999 at 15,315 gives 152, where dividing
    // first would give 0.
    return wide_mul(amount, numerator) / denominator;
}

std::int64_t truncate_to(std::int64_t amount, std::int64_t unit) {
    return amount / unit * unit;
}

} // namespace statutory

std::int32_t whole_per_cent(transfer_tax_rate rate) {
    const std::int64_t t = rate.thousandths;
    // Rounding works on the magnitude, so a negative rate rounds as the mirror of the positive
    // one.
    const std::int64_t magnitude = t < 0 ? -t : t;
    std::int64_t whole = magnitude / 1000;
    const std::int64_t rest = magnitude % 1000;
    // 20,500 stays at 20 and 21,500 goes up to 22, both even; 20,315 gives 20.
    if (rest > 500 || (rest == 500 && whole % 2 != 0)) ++whole;
    return wide_to_amount(t < 0 ? -whole : whole);
}

transfer_tax_rate transfer_tax_rate_of(const global_ram& ram) {
    if (ram.tax_p_milli) return {*ram.tax_p_milli};
    return {std::int64_t{ram.tax_p} * 1000};
}

void set_transfer_tax_rate(global_ram& ram, transfer_tax_rate rate) {
    // Worked out before anything is written, since it can throw; the range check below also
    // precedes its writes.
    const std::int32_t whole = whole_per_cent(rate);
    if (is_whole(rate)) {
        ram.tax_p = whole;
        ram.tax_p_milli.reset();
        return;
    }
    if (rate.thousandths < std::numeric_limits<std::int32_t>::min() ||
        rate.thousandths > std::numeric_limits<std::int32_t>::max())
        throw calc_error("rate out of range");
    ram.tax_p = whole;
    ram.tax_p_milli = static_cast<std::int32_t>(rate.thousandths);
}

transfer_tax_rate text_to_transfer_tax_rate(std::string_view text) {
    if (const std::optional<std::int32_t> milli = text_to_thousandths(text)) return {*milli};
    return {std::int64_t{text_to_long(text)} * 1000};
}

std::string transfer_tax_rate_to_text(transfer_tax_rate rate) {
    if (is_whole(rate)) return long_to_text(whole_per_cent(rate));
    return thousandths_to_text(static_cast<std::int32_t>(rate.thousandths));
}

transfer_tax_parts transfer_tax_parts_of(std::int64_t gain, transfer_tax_rate rate) {
    // The local part is filled first: 20,315 splits into 5,000 and 15,315, and 3,000 is all local.
    const std::int64_t local = std::min<std::int64_t>(rate.thousandths, local_tax_thousandths);
    using statutory::part, statutory::rate_scale;
    return {part(gain, local, rate_scale), part(gain, rate.thousandths - local, rate_scale)};
}

std::int32_t transfer_tax_on_gain(std::int32_t gain, transfer_tax_rate rate) {
    if (is_whole(rate))
        return percent_to_yen(fixed4_mul_whole(gain, fixed4_from_long(whole_per_cent(rate))));
    return wide_to_amount(transfer_tax_parts_of(gain, rate).total());
}

} // namespace torumea
