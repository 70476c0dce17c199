// The ledger record: every setting, history and total the program keeps between windows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace torumea {

// Ten entries a list, entry 0 the newest.
constexpr std::size_t history_size = 10;
using history = std::array<std::int32_t, history_size>;

// Flat commission table: ten rows of bound and commission.
constexpr std::size_t flat_rows = 10;
using flat_column = std::array<std::int32_t, flat_rows>;

struct global_ram {
    std::int32_t tax_p;
    history cash_hist;
    history buy_money_hist;
    history buy_num_hist;
    std::uint8_t fee_sw;
    float nari_ritu;
    float sasi_ritu;
    std::int32_t nari_mini;
    std::int32_t sasi_mini;
    std::int32_t nari_max;
    std::int32_t sasi_max;
    std::int32_t reserve0;
    std::int32_t reserve1;
    float more_ritu;
    std::uint8_t in_flag;
    std::uint8_t tax_sw;
    std::int32_t total_tax;
    std::int32_t total_profit;
    std::uint8_t mini_sw;
    flat_column fix_level;
    flat_column fix_fee;
    std::uint8_t sotozei_sw;
    // Today's rates, finer than the 66-line layout holds; empty means that layout's: tax_p in
    // whole per cent, 5 % consumption tax. A transfer tax rate that is not whole, in
    // thousandths of a per cent (20315 for 20.315 %), with tax_p its whole per cent.
    std::optional<std::int32_t> tax_p_milli;
    // The consumption tax rate in per cent, added where sotozei_sw says so.
    std::optional<float> sotozei_ritu;
};

// Puts value at entry 0 and moves the older entries one place back; entry 9 is dropped.
void push_history(history& list, std::int32_t value);

void z_ini_data(global_ram&);        // group 1: settings and histories
void set_tax_defaults(global_ram&);  // group 2: transfer tax, totals, mini_sw
void set_flat_defaults(global_ram&); // group 3: flat table and sotozei_sw

// A record holding every default of the three groups.
global_ram default_ram();

} // namespace torumea
