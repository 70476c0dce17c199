/*
 * Turns the fee and transfer tax settings into box texts and back. One visitor fixes the order of
 * the fee fields for both directions, so a text's position means the same field when shown and
 * when stored.
 */
#include "core/settings_texts.h"

#include "core/field_text.h"
#include "core/number_text.h"
#include "core/numbers.h"

namespace torumea {

namespace {

// Row i puts fix_level at position 6 + 2i and fix_fee at 7 + 2i, so row 2 takes 10 and 11.
template <class Ram, class Visit> void visit_fee_fields(Ram& ram, Visit&& visit) {
    visit(ram.nari_ritu);
    visit(ram.sasi_ritu);
    visit(ram.nari_mini);
    visit(ram.sasi_mini);
    visit(ram.nari_max);
    visit(ram.sasi_max);
    for (std::size_t i = 0; i < flat_rows; ++i) {
        visit(ram.fix_level[i]);
        visit(ram.fix_fee[i]);
    }
    visit(ram.more_ritu);
    visit(ram.sotozei_ritu);
}

} // namespace

fee_texts fee_texts_of(const global_ram& ram) {
    fee_texts texts;
    std::size_t at = 0;
    visit_fee_fields(ram, [&](const auto& field) { texts[at++] = to_text(field); });
    return texts;
}

tax_texts tax_texts_of(const global_ram& ram) {
    return {ram.tax_p_milli ? thousandths_to_text(*ram.tax_p_milli) : long_to_text(ram.tax_p)};
}

std::optional<std::size_t> store_fee_texts(global_ram& ram, const fee_texts& texts) {
    global_ram staged = ram;
    std::size_t at = 0;
    try {
        visit_fee_fields(staged, [&](auto& field) {
            from_text(texts[at], field);
            // Advanced only after a conversion succeeds, so on a throw it still gives the failing
            // box.
            ++at;
        });
    } catch (const calc_error&) {
        return at;
    }
    ram = staged;
    return std::nullopt;
}

std::optional<std::size_t> store_tax_texts(global_ram& ram, const tax_texts& texts) {
    try {
        // Both conversions come before either assignment, so a throw leaves the pair unchanged.
        const std::int32_t whole = text_to_long(texts[0]);
        const std::optional<std::int32_t> milli = text_to_thousandths(texts[0]);
        ram.tax_p = whole;
        ram.tax_p_milli = milli; // a whole rate clears the exact one
    } catch (const calc_error&) {
        return 0;
    }
    return std::nullopt;
}

} // namespace torumea
