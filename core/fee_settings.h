// The commission settings as their window edits them: the texts of its 27 boxes, in the order
// they are stored: nari_ritu, sasi_ritu, nari_mini, sasi_mini, nari_max, sasi_max, then
// fix_level[i] and fix_fee[i] row by row, last more_ritu.
#pragma once

#include "core/global_ram.h"

#include <array>
#include <optional>
#include <string>

namespace torumea {

constexpr std::size_t fee_text_count = 6 + 2 * flat_rows + 1;
using fee_texts = std::array<std::string, fee_text_count>;

// The texts the boxes show for the record.
fee_texts fee_texts_of(const global_ram&);

// Converts every text first and stores them all only when all convert; otherwise stores
// nothing and gives the position of the first text that does not.
std::optional<std::size_t> store_fee_texts(global_ram&, const fee_texts&);

} // namespace torumea
