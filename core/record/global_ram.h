// The ledger record: every setting, history and total the program keeps between windows.
//
// The record's words, romanised Japanese and English as the ledger has always named them:
//   global_ram   the record itself: one per program run, loaded from k_cash.dat and saved back
//   z_ini_data   sets group 1 (the commission settings and the three histories) to its
//                defaults; groups 2 and 3 have set_tax_defaults and set_flat_defaults
//   nari, sasi   成り行き (market order) and 指値 (limit order): nari_ritu, sasi_mini, ...
//   ritu         率, a rate in per cent; mini and max the commission's minimum and maximum
//   more_ritu    the further discount (更に割り引き) in per cent; mini_sw whether it may go
//                below the minimum
//   fix_level,   the flat table (定額): up to which contract amount (円まで) each row's
//   fix_fee      commission applies
//   sotozei      外税, consumption tax added on top of the commission (内税: included);
//                sotozei_sw picks one, sotozei_ritu the rate when it is not the layout's 5 %
//   tax_p        the transfer tax (譲渡税) rate; tax_sw 0 withholding (源泉徴収), else the
//                own tax return (確定申告), whose profit accumulates in total_profit
//   in_flag      the direction the deposit/withdrawal run last took (入金 or 出金); not saved
//   kai, uri     買い (buy) and 売り (sell), as in the main window's k_kai and k_uri
//   k_keisan     the trade windows' 計算 (calculate) button; k_ names command buttons and
//                option groups, l_ entry boxes, t_ the two text boxes, m_ menus
//   numral       a share count (株数), as in the buy window's l_numral
//   long, single, the ledger layout's number kinds: std::int32_t amounts, float percentages,
//   byte         std::uint8_t switches (core/numbers/number_text.h reads and writes each)
// How a switch reads, any byte included, is core/record/switches.h's.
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

    bool operator==(const global_ram&) const = default;
};

// Puts value at entry 0 and moves the older entries one place back; entry 9 is dropped.
void push_history(history& list, std::int32_t value);

void z_ini_data(global_ram&);        // group 1: settings and histories
void set_tax_defaults(global_ram&);  // group 2: transfer tax, totals, mini_sw
void set_flat_defaults(global_ram&); // group 3: flat table and sotozei_sw

// A record holding every default of the three groups.
global_ram default_ram();

} // namespace torumea
