// The settings as their windows edit them: the texts of the boxes, shown from the record and
// stored into it all or nothing. Option choices are stored by the windows as they are picked.
#pragma once

#include "core/record/global_ram.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>

namespace torumea {

// Where each of the commission window's boxes stands in its texts, which is also the order
// they are stored in: the schedule, then the flat table row by row, bound before commission,
// then the further discount, last the consumption tax rate (empty while the 5 % of the
// 66-line layout holds).
namespace fee_box {
constexpr std::size_t nari_ritu = 0;
constexpr std::size_t sasi_ritu = 1;
constexpr std::size_t nari_mini = 2;
constexpr std::size_t sasi_mini = 3;
constexpr std::size_t nari_max = 4;
constexpr std::size_t sasi_max = 5;
constexpr std::size_t fix_level(std::size_t row) {
    return 6 + 2 * row;
}
constexpr std::size_t fix_fee(std::size_t row) {
    return 7 + 2 * row;
}
constexpr std::size_t more_ritu = fix_fee(flat_rows - 1) + 1;
constexpr std::size_t sotozei_ritu = more_ritu + 1;
} // namespace fee_box

constexpr std::size_t fee_text_count = fee_box::sotozei_ritu + 1;
using fee_texts = std::array<std::string, fee_text_count>;

// The transfer tax window's one box: the rate, whole or with up to three decimals.
namespace tax_box {
constexpr std::size_t rate = 0;
} // namespace tax_box

constexpr std::size_t tax_text_count = tax_box::rate + 1;
using tax_texts = std::array<std::string, tax_text_count>;

// The texts the boxes show for the record.
fee_texts fee_texts_of(const global_ram&);
tax_texts tax_texts_of(const global_ram&);

// Why a box's text was not taken; the windows word it.
enum class box_refusal {
    empty,             // nothing typed where a number is needed
    not_a_number,      // letters, a unit, a second point
    too_many_decimals, // a rate with more than three decimals
    out_of_range,      // a number the field cannot hold
};

struct refused_box {
    std::size_t box; // its place in the texts
    box_refusal reason;
};

// What storing the texts came to: every text stored, or none and the first that was refused.
struct [[nodiscard]] texts_stored {
    std::optional<refused_box> refused;
    bool all_stored() const { return !refused; }
};

// Converts every text first and stores them all only when all convert; otherwise stores
// nothing and names the first text, in storing order, that does not.
texts_stored store_fee_texts(global_ram&, const fee_texts&);
texts_stored store_tax_texts(global_ram&, const tax_texts&);

// Today's rates, as the first start with a new ledger offers them: the transfer tax at
// todays_transfer_tax_rate and the consumption tax added to the commission at
// todays_consumption_tax_ritu. Everything else stays.
void set_todays_rates(global_ram&);

} // namespace torumea
