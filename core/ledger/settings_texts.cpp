/*
 * Converts settings between the record's fields and the texts of their boxes. Commission texts are
 * shown and stored through one visitor that pairs each box with its field, so the two directions
 * cannot drift apart. A text that fails to convert leaves the record as it was, and the reason
 * reported is worked out from the text afterwards.
 */
#include "core/ledger/settings_texts.h"

#include "core/numbers/field_text.h"
#include "core/numbers/number_text.h"
#include "core/numbers/numbers.h"
#include "core/tax/calculate.h"
#include "core/tax/transfer_tax.h"

namespace torumea {

namespace {

// Every box of the commission window with its field, in storing order.
template <class Ram, class Visit> void visit_fee_fields(Ram& ram, Visit&& visit) {
    visit(fee_box::nari_ritu, ram.nari_ritu);
    visit(fee_box::sasi_ritu, ram.sasi_ritu);
    visit(fee_box::nari_mini, ram.nari_mini);
    visit(fee_box::sasi_mini, ram.sasi_mini);
    visit(fee_box::nari_max, ram.nari_max);
    visit(fee_box::sasi_max, ram.sasi_max);
    // Row 0 fills boxes 6 and 7, row 1 boxes 8 and 9, as fix_level and fix_fee number them.
    for (std::size_t row = 0; row < flat_rows; ++row) {
        visit(fee_box::fix_level(row), ram.fix_level[row]);
        visit(fee_box::fix_fee(row), ram.fix_fee[row]);
    }
    visit(fee_box::more_ritu, ram.more_ritu);
    visit(fee_box::sotozei_ritu, ram.sotozei_ritu);
}

// Why a text that failed to convert failed. Only rate boxes limit the decimals.
box_refusal refusal_of(std::string_view text, bool decimals_limited) {
    if (text.find_first_not_of(' ') == std::string_view::npos) return box_refusal::empty;
    const std::optional<int> decimals = decimals_of(text);
    if (!decimals) return box_refusal::not_a_number;
    if (decimals_limited && *decimals > 3) return box_refusal::too_many_decimals;
    // Only a text that reads as a number gets here, so its range is taken as the cause.
    return box_refusal::out_of_range;
}

} // namespace

fee_texts fee_texts_of(const global_ram& ram) {
    fee_texts texts;
    visit_fee_fields(ram, [&](std::size_t box, const auto& field) { texts[box] = to_text(field); });
    return texts;
}

tax_texts tax_texts_of(const global_ram& ram) {
    tax_texts texts;
    texts[tax_box::rate] = transfer_tax_rate_to_text(transfer_tax_rate_of(ram));
    return texts;
}

texts_stored store_fee_texts(global_ram& ram, const fee_texts& texts) {
    // Converted into a copy, so a text refused halfway leaves no earlier field changed in ram.
    global_ram staged = ram;
    std::size_t at = 0;
    try {
        visit_fee_fields(staged, [&](std::size_t box, auto& field) {
            // Noted before the conversion, so the handler knows which box threw.
            at = box;
            from_text(texts[box], field);
        });
    } catch (const calc_error&) {
        return {refused_box{at, refusal_of(texts[at], false)}};
    }
    ram = staged;
    return {};
}

texts_stored store_tax_texts(global_ram& ram, const tax_texts& texts) {
    // A text that does not convert throws before set_transfer_tax_rate is entered, so this needs
    // no staged copy.
    const std::string& text = texts[tax_box::rate];
    try {
        // A whole rate clears an exact one.
        set_transfer_tax_rate(ram, text_to_transfer_tax_rate(text));
    } catch (const calc_error&) {
        return {refused_box{tax_box::rate, refusal_of(text, true)}};
    }
    return {};
}

void set_todays_rates(global_ram& ram) {
    set_transfer_tax_rate(ram, todays_transfer_tax_rate);
    ram.sotozei_sw = 1;
    ram.sotozei_ritu = todays_consumption_tax_ritu;
}

} // namespace torumea
