// The rules that read the record's switches, one each, for the calculation and the windows
// alike. The program stores only 0 and 1 (255 for in_flag and the order kind), but a ledger
// file may hold any byte; every value outside those reads as the calculation has always read
// it, so a window never shows one schedule while the figures come from the other.
#pragma once

#include "core/record/global_ram.h"
#include "core/record/switch_bytes.h"

#include <cstdint>

namespace torumea {

// fee_sw: the flat table only at 1; 0 and 2 to 255 are the rate-based schedule.
constexpr bool flat_table_in_force(const global_ram& ram) {
    return ram.fee_sw == 1;
}

// mini_sw: only 0 keeps a further discount from taking the commission below its minimum.
constexpr bool discount_keeps_minimum(const global_ram& ram) {
    return ram.mini_sw == 0;
}

// sotozei_sw: only 0 leaves the consumption tax inside the commission.
constexpr bool consumption_tax_added(const global_ram& ram) {
    return ram.sotozei_sw != 0;
}

// tax_sw, as the journal's rows read it too (core/record/switch_bytes.h).
constexpr bool transfer_tax_withheld(const global_ram& ram) {
    return transfer_tax_withheld(ram.tax_sw);
}

// The direction of the deposit/withdrawal run, kept in in_flag: 255 for a deposit, and any
// nonzero value reads as one.
enum class cash_direction : std::uint8_t { withdrawal = 0, deposit = 255 };

constexpr cash_direction cash_direction_of(const global_ram& ram) {
    return ram.in_flag != 0 ? cash_direction::deposit : cash_direction::withdrawal;
}
constexpr void choose_cash_direction(global_ram& ram, cash_direction direction) {
    ram.in_flag = static_cast<std::uint8_t>(direction);
}

} // namespace torumea
