// Holdings worked out from a journal of many rows: a journal written over years, sales typed
// before the day's buys and back-dated rows now and then. The rows' ledger texts are left empty:
// they are never read, and the rows themselves are as large as the journal's.
#include "core/tax/holdings.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace torumea {
namespace {

constexpr int securities = 500;

std::vector<journal_row> journal_of(std::int64_t count) {
    std::mt19937 random(20251221);
    std::vector<std::int64_t> held(securities, 0);
    std::vector<journal_row> rows;
    rows.reserve(static_cast<std::size_t>(count));
    std::chrono::sys_days date = std::chrono::sys_days{std::chrono::year{2000} / 1 / 4};
    for (std::int64_t seq = 1; seq <= count; ++seq) {
        if (seq % 40 == 0) date += std::chrono::days{1};
        const auto which = static_cast<std::size_t>(random() % securities);
        journal_row row;
        row.seq = seq;
        row.code = std::to_string(1000 + which);
        row.name = "銘柄" + row.code;
        row.trade_date = random() % 100 == 0 ? date - std::chrono::days{30} : date;
        row.shares = 100 * (1 + static_cast<std::int64_t>(random() % 5));
        row.unit_price = 500 + static_cast<std::int64_t>(random() % 3000);
        row.amount = row.shares * row.unit_price;
        if (held[which] >= row.shares && random() % 2 == 0) {
            row.kind = journal_kind::sell;
            held[which] -= row.shares;
        } else {
            row.kind = journal_kind::buy;
            row.commission = 275;
            row.consumption_tax = 27;
            held[which] += row.shares;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void work_out_holdings_rows(benchmark::State& state) {
    const std::vector<journal_row> rows = journal_of(state.range(0));
    if (work_out_holdings(rows).empty()) state.SkipWithError("nothing held");
    for (auto _ : state) benchmark::DoNotOptimize(work_out_holdings(rows));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(work_out_holdings_rows)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
} // namespace torumea
