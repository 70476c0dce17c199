// Timings of the core: commission, the break-even search at its longest, a sale's evaluation,
// a whole sell run from typed texts to shown texts, and loading and saving a full ledger.
#include "bench/core_workloads.h"
#include "core/ledger/file_rw.h"
#include "core/tax/calculate.h"
#include "core/trades/trade.h"
#include "core/trades/trade_runs.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace torumea {
namespace {

namespace fs = std::filesystem;

void calc_fee_schedule(benchmark::State& state) {
    global_ram ram = default_ram();
    ram.more_ritu = 12.5f; // the discount step too
    for (auto _ : state) {
        // The amount is set anew in each pass and handed to DoNotOptimize by reference, so the
        // compiler must take it as unknown and cannot work the fee out beforehand or move the call
        // out of the loop.
        std::int32_t amount = 12345678;
        benchmark::DoNotOptimize(amount);
        benchmark::DoNotOptimize(calc_fee(ram, amount, market_order));
    }
}
BENCHMARK(calc_fee_schedule);

void calc_fee_flat_table(benchmark::State& state) {
    global_ram ram = default_ram();
    ram.fee_sw = 1;
    for (auto _ : state) {
        std::int32_t amount = 2000000000; // beyond every row: the whole table is walked
        benchmark::DoNotOptimize(amount);
        benchmark::DoNotOptimize(calc_fee(ram, amount, market_order));
    }
}
BENCHMARK(calc_fee_flat_table);

void calc_break_even_worst(benchmark::State& state) {
    const global_ram ram = workloads::break_even_worst_ram();
    // Checked once before the timing: if the search no longer ends at 4,001 (3,800 + 201), the
    // benchmark reports an error instead of the time of some other search.
    if (calc_break_even(ram, workloads::break_even_worst_price, workloads::break_even_worst_count,
                        market_order) != workloads::break_even_worst_result) {
        state.SkipWithError("not the longest search");
        return;
    }
    for (auto _ : state) {
        std::int32_t price = workloads::break_even_worst_price;
        benchmark::DoNotOptimize(price);
        benchmark::DoNotOptimize(
            calc_break_even(ram, price, workloads::break_even_worst_count, market_order));
    }
}
BENCHMARK(calc_break_even_worst);

void eval_sell_gain(benchmark::State& state) {
    const global_ram ram = default_ram();
    // Worked out once, outside the loop, so only the sale is timed. 1,000 shares bought at 1,000
    // and sold at 1,100 gain 100,000 before costs.
    const buy_figures position = eval_buy(ram, 1000, 1000, market_order);
    for (auto _ : state) {
        std::int32_t sale_price = 1100;
        benchmark::DoNotOptimize(sale_price);
        benchmark::DoNotOptimize(eval_sell(ram, position, 1000, sale_price, market_order));
    }
}
BENCHMARK(eval_sell_gain);

void sell_run_to_shown_texts(benchmark::State& state) {
    const global_ram ram = default_ram();
    for (auto _ : state) {
        // The result is built and destroyed inside the loop, so the time includes making and
        // freeing its strings.
        workloads::sell_shown shown = workloads::sell_run_to_shown_texts(ram);
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(sell_run_to_shown_texts);

// A ledger after some months: every line holds a value of its own.
global_ram used_ram() {
    global_ram ram = default_ram();
    ram.fee_sw = 1;
    ram.nari_ritu = 0.105f;
    ram.sasi_ritu = 0.13125f;
    ram.more_ritu = 12.5f;
    // The steps differ between the histories, so a mixed-up entry shows when the ledger is
    // compared: cash runs from 3,088,880 to 3,199,985, the second history from 1,000 to 1,153, the
    // third from 100 to 1,000.
    for (std::int32_t i = 0; i < 10; ++i) {
        push_history(ram.cash_hist, 3088880 + i * 12345);
        push_history(ram.buy_money_hist, 1000 + i * 17);
        push_history(ram.buy_num_hist, 100 * (i + 1));
    }
    ram.tax_sw = 1;
    ram.total_tax = 9720;
    ram.total_profit = -52800;
    ram.tax_p = 20;
    ram.sotozei_sw = 1;
    return ram;
}

// A temporary folder that lives as long as the benchmark call that owns it. The process id in its
// name keeps two runs at the same time out of each other's ledger.
class ledger_folder {
public:
    ledger_folder()
        : folder_(fs::temp_directory_path() / ("torumea-bench-" + std::to_string(::getpid()))) {
        fs::create_directories(folder_);
    }
    ~ledger_folder() {
        // The overload with an error code does not report a failed removal by throwing; an
        // exception leaving a destructor would end the program.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    fs::path ledger() const { return folder_ / "k_cash.dat"; }

private:
    fs::path folder_;
};

void file_read_full_ledger(benchmark::State& state) {
    const ledger_folder folder;
    file_write(used_ram(), folder.ledger());
    // Starts zeroed and outlives the loop, so the check below sees what the last read put there.
    global_ram ram{};
    for (auto _ : state) {
        file_read_result result = file_read(ram, folder.ledger());
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(ram);
    }
    // Compared as ledger text after the timed loop, so the check adds nothing to the measured
    // time.
    if (ledger_text(ram) != ledger_text(used_ram())) state.SkipWithError("ledger read wrongly");
}
BENCHMARK(file_read_full_ledger)->Unit(benchmark::kMicrosecond);

// Each save flushes the file and its folder to disk, so this measures the disk as well.
void file_write_full_ledger(benchmark::State& state) {
    const ledger_folder folder;
    const global_ram ram = used_ram();
    // Every pass saves to the same path: the first finds no ledger there, the later ones find the
    // one before.
    for (auto _ : state) file_write(ram, folder.ledger());
}
BENCHMARK(file_write_full_ledger)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace torumea
