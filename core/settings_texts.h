// The settings as their windows edit them: the texts of the boxes, shown from the record and
// stored into it all or nothing. Option choices are stored by the windows as they are picked.
#pragma once

#include "core/global_ram.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>

namespace torumea {

// The commission window's 28 boxes in the order they are stored: nari_ritu, sasi_ritu,
// nari_mini, sasi_mini, nari_max, sasi_max, then fix_level[i] and fix_fee[i] row by row, then
// more_ritu, last the consumption tax rate, empty while the 5 % of the 66-line layout holds.
constexpr std::size_t fee_text_count = 6 + 2 * flat_rows + 2;
using fee_texts = std::array<std::string, fee_text_count>;

// The transfer tax window's one box: the rate, whole (tax_p) or with up to three decimals
// (tax_p_milli, with tax_p its whole per cent).
constexpr std::size_t tax_text_count = 1;
using tax_texts = std::array<std::string, tax_text_count>;

// The texts the boxes show for the record.
fee_texts fee_texts_of(const global_ram&);
tax_texts tax_texts_of(const global_ram&);

// Converts every text first and stores them all only when all convert; otherwise stores
// nothing and gives the position of the first text that does not.
std::optional<std::size_t> store_fee_texts(global_ram&, const fee_texts&);
std::optional<std::size_t> store_tax_texts(global_ram&, const tax_texts&);

} // namespace torumea
