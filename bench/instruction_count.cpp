// Runs one core workload a given number of times, for callgrind to count the instructions:
// scripts/bench.sh runs it with two call counts and divides the difference of the totals by
// the difference of the counts, so the set-up of the process drops out.
//
//   instruction_count break_even_worst|sell_run_to_shown_texts|net_profit_price_worst CALLS
#include "bench/core_workloads.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Keeps the compiler from dropping or merging the calls.
template <class T> void keep(const T& value) {
    asm volatile("" : : "r"(&value) : "memory");
}

} // namespace

int main(int argc, char* argv[]) {
    using namespace torumea;
    if (argc != 3) {
        std::fprintf(
            stderr,
            "usage: %s break_even_worst|sell_run_to_shown_texts|net_profit_price_worst CALLS\n",
            argv[0]);
        return 2;
    }
    const long calls = std::strtol(argv[2], nullptr, 10);
    if (std::strcmp(argv[1], "break_even_worst") == 0) {
        const global_ram ram = workloads::break_even_worst_ram();
        for (long i = 0; i < calls; ++i) {
            std::int32_t price = workloads::break_even_worst_price;
            keep(price);
            const std::int32_t result =
                calc_break_even(ram, price, workloads::break_even_worst_count, market_order);
            keep(result);
        }
        return 0;
    }
    if (std::strcmp(argv[1], "sell_run_to_shown_texts") == 0) {
        const global_ram ram = default_ram();
        for (long i = 0; i < calls; ++i) {
            const workloads::sell_shown shown = workloads::sell_run_to_shown_texts(ram);
            keep(shown);
        }
        return 0;
    }
    if (std::strcmp(argv[1], "net_profit_price_worst") == 0) {
        const global_ram ram = workloads::net_profit_price_worst_ram();
        const buy_figures position =
            eval_buy(ram, 1000, workloads::net_profit_price_worst_count, market_order);
        for (long i = 0; i < calls; ++i) {
            std::int64_t wanted = workloads::net_profit_price_worst_wanted;
            keep(wanted);
            const std::int32_t result = workloads::net_profit_price(
                ram, position, workloads::net_profit_price_worst_count, wanted);
            keep(result);
        }
        return 0;
    }
    std::fprintf(stderr, "%s: no workload %s\n", argv[0], argv[1]);
    return 2;
}
