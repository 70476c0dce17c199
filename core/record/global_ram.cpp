/*
 * Fills a ledger record with its defaults, in three groups that default_ram runs one after
 * another, and shifts the history lists.
 */
#include "core/record/global_ram.h"

#include <algorithm>

namespace torumea {

void push_history(history& list, std::int32_t value) {
    // Copied from the back because the ranges overlap: 5, 3, … with 8 pushed becomes 8, 5, 3, ….
    std::copy_backward(list.begin(), list.end() - 1, list.end());
    list[0] = value;
}

void z_ini_data(global_ram& ram) {
    ram.fee_sw = 0;
    ram.nari_ritu = 0.1f;
    ram.sasi_ritu = 0.125f;
    ram.nari_mini = 1400;
    ram.sasi_mini = 2000;
    ram.nari_max = 20000;
    ram.sasi_max = 20000;
    ram.reserve0 = 1500;
    ram.reserve1 = 1500;
    ram.more_ritu = 0.0f;
    ram.cash_hist.fill(0);
    ram.buy_money_hist.fill(0);
    ram.buy_num_hist.fill(100);
}

void set_tax_defaults(global_ram& ram) {
    ram.tax_sw = 0;
    ram.total_tax = 0;
    ram.total_profit = 0;
    ram.tax_p = 10;
    ram.mini_sw = 0;
}

void set_flat_defaults(global_ram& ram) {
    ram.fix_level = {100000, 200000, 500000, 1000000, 1500000, 30000000, 0, 0, 0, 30000000};
    ram.fix_fee = {200, 250, 420, 800, 950, 1500, 0, 0, 0, 1575};
    ram.sotozei_sw = 0;
}

global_ram default_ram() {
    // The braces zero what no group sets, such as in_flag, and leave both optional rates empty.
    global_ram ram{};
    z_ini_data(ram);
    set_tax_defaults(ram);
    set_flat_defaults(ram);
    return ram;
}

} // namespace torumea
