// Why a broker's file is refused, or why one of its rows is skipped or cannot be read: the
// reasons and their Japanese texts, in one table each.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace torumea {

// A whole file that is not read: nothing of it is taken.
enum class file_refusal : std::uint8_t {
    too_large,
    empty,
    not_text,
    unknown_layout,
    unreadable, // the file could not be opened or read
    no_decoder, // the C library cannot convert CP932
};

// A row that is listed but not taken, or one that cannot be read.
enum class row_reason : std::uint8_t {
    none, // the row is taken
    // skipped: listed with the reason, nothing is wrong with the file
    margin,
    fund,
    bond,
    transfer,
    cash_line,
    dividend_in_trades,
    foreign,
    not_a_trade,
    // broken: the layout is known but the row cannot be read; nothing of the file is written
    field_count,
    unclosed_quote,
    stray_quote,
    bad_date,
    bad_settlement_date,
    bad_code,
    bad_shares,
    bad_price,
    bad_amount,
    bad_fees,
    fees_below_zero,
    too_large_figure,
};

std::string_view refusal_text(file_refusal);
std::string_view reason_text(row_reason);
bool is_broken(row_reason);

// Thrown by the readers for a file they do not read; what() is the refusal's text.
struct import_refused : std::runtime_error {
    explicit import_refused(file_refusal why);
    file_refusal why;
};

} // namespace torumea
