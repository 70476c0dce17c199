// The captions and messages of the sale's target and the exit table, in one place.
#pragma once

#include <QString>

#include <cstdint>

namespace torumea::exit_texts {

// A figure as the grids show it, also one beyond the 32-bit range.
QString amount_text(std::int64_t);

QString target_caption();  // 目標利益
QString reverse_caption(); // 逆算(&R)
QString reverse_tip();
QString table_caption(); // 価格表(&T)
QString table_tip();
QString yen();

QString window_caption();
QString start_caption();
QString show_caption();
QString topix500_caption();
// The header of each column of the table, and the mark of the wanted row.
QString column_caption(int column);
QString wanted_mark();

// What the table says of the wanted net: the price that nets it, or that none does.
QString wanted_found_text(std::int64_t wanted, std::int32_t price);
QString wanted_none_text(std::int64_t wanted);

// Message boxes.
QString bad_position_text();
QString bad_target_text();
QString no_price_text();
QString bad_start_text();

} // namespace torumea::exit_texts
