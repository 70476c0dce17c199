/*
 * Converts the commission settings to texts and back through one shared walk over the fields, so
 * an index means the same field in both directions.
 */
#include "core/fee_settings.h"

#include "core/field_text.h"

namespace torumea {

namespace {

// A field added here needs fee_text_count raised with it, or the callers' index runs past the
// array.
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
}

} // namespace

fee_texts fee_texts_of(const global_ram& ram) {
    fee_texts texts;
    std::size_t at = 0;
    visit_fee_fields(ram, [&](const auto& field) { texts[at++] = to_text(field); });
    return texts;
}

std::optional<std::size_t> store_fee_texts(global_ram& ram, const fee_texts& texts) {
    global_ram staged = ram;
    std::size_t at = 0;
    try {
        visit_fee_fields(staged, [&](auto& field) {
            from_text(texts[at], field);
            // Moves on only after a successful conversion, so at still names the failing text when
            // the error is caught.
            ++at;
        });
    } catch (const calc_error&) {
        return at;
    }
    ram = staged;
    return std::nullopt;
}

} // namespace torumea
