// The core work the speed targets are set on, in one place: the Google Benchmark timings and
// the instruction counts under callgrind run exactly the same calls.
#pragma once

#include "core/market/price_steps.h"
#include "core/numbers/number_text.h"
#include "core/numbers/numbers.h"
#include "core/tax/calculate.h"
#include "core/tax/transfer_tax.h"
#include "core/trades/trade_runs.h"

#include <cstdint>
#include <string>

namespace torumea::workloads {

// At a rate of 100 % no sale price clears the cost: all 201 prices are tried. The floor of
// 1,400 makes the estimate (2 × 1,400 + 1,000) / 1 = 3,800, so the answer is 3,800 + 201.
inline global_ram break_even_worst_ram() {
    global_ram ram = default_ram();
    ram.nari_ritu = 100.0f;
    ram.nari_max = 2000000000;
    return ram;
}
constexpr std::int32_t break_even_worst_price = 1000;
constexpr std::int32_t break_even_worst_count = 1;
constexpr std::int32_t break_even_worst_result = 3800 + 201;

// The price for a wanted net at its dearest: a net that no sale within the 32-bit range
// reaches, at today's rates. The first guess already lies past the range, so the cost is the
// guess and the calc_error that reports it; a net that is reached costs a fraction of it.
inline global_ram net_profit_price_worst_ram() {
    global_ram ram = default_ram();
    set_transfer_tax_rate(ram, todays_transfer_tax_rate);
    ram.sotozei_sw = 1;
    ram.sotozei_ritu = todays_consumption_tax_ritu;
    return ram;
}
constexpr std::int32_t net_profit_price_worst_count = 1000;
constexpr std::int64_t net_profit_price_worst_wanted = 2000000000;

// The price, or 0 when none nets the amount wanted.
inline std::int32_t net_profit_price(const global_ram& ram, const buy_figures& position,
                                     std::int32_t count, std::int64_t wanted) {
    try {
        return price_for_net_profit(ram, position, count, wanted, market_order, false);
    } catch (const calc_error&) {
        return 0;
    }
}

// The sell window's run from its typed texts to every text its grids show.
struct sell_shown {
    sell_run run;
    std::string texts[14];
};

inline sell_shown sell_run_to_shown_texts(const global_ram& ram) {
    sell_shown shown{run_sell(ram, "2,000,000", "1,000", "1100", "1,000", order_kind::market,
                              order_kind::market),
                     {}};
    const sell_run& run = shown.run;
    if (!run.buy || !run.sell || !run.cash) return shown;
    const std::int32_t amounts[] = {
        run.buy->total,           run.buy->amount,      run.buy->commission,
        run.buy->consumption_tax, run.buy->break_even,  run.sell->proceeds,
        run.sell->amount,         run.sell->commission, run.sell->consumption_tax,
        run.sell->transfer_tax,   run.sell->profit,     run.cash->before,
        run.cash->after};
    std::size_t k = 0;
    for (const std::int32_t amount : amounts) shown.texts[k++] = format_amount(amount);
    shown.texts[k] = format_ratio(run.sell->ratio);
    return shown;
}

} // namespace torumea::workloads
