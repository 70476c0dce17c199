// Holdings and the year's statement of journals of 100,000 and 1,000,000 rows as years of
// trading write them, from the journal on disk (core/journal/journal.h).
#include "bench/journal_workloads.h"
#include "core/tax/holdings.h"
#include "core/tax/year_report.h"

#include <benchmark/benchmark.h>

namespace {

using namespace torumea;

// Every row read and replayed: the way holdings were worked out before a kept state.
void holdings_by_full_replay(benchmark::State& state) {
    const auto folder = bench::trading_journal_folder(static_cast<int>(state.range(0)));
    const journal book(journal_path(folder / "k_cash.dat"));
    for (auto _ : state) benchmark::DoNotOptimize(work_out_holdings(book.rows_without_ledgers()));
}
BENCHMARK(holdings_by_full_replay)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// From the state the journal keeps and the rows of the last weeks, as the holdings window and
// the sell window now open; the state is made by a first opening, outside the figures.
void holdings_from_kept_state(benchmark::State& state) {
    const auto folder = bench::trading_journal_folder(static_cast<int>(state.range(0)));
    journal book(journal_path(folder / "k_cash.dat"));
    if (book.holdings() != work_out_holdings(book.rows_without_ledgers()))
        state.SkipWithError("not the full replay's holdings");
    for (auto _ : state) benchmark::DoNotOptimize(book.holdings());
}
BENCHMARK(holdings_from_kept_state)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The year's statement as the window worked it out before the kept years: every row read, the
// rows in effect, the year's report with the marks and accounts.
void statement_by_full_replay(benchmark::State& state) {
    const auto folder = bench::trading_journal_folder(static_cast<int>(state.range(0)));
    const journal book(journal_path(folder / "k_cash.dat"));
    const boxes_of_year boxes = [&book](int year) { return book.boxes_of(year); };
    const marks_of_year marks = [&book](int year) { return book.marks_of(year); };
    for (auto _ : state) {
        const std::vector<journal_row> rows = in_effect(book.rows_without_ledgers());
        const year_report report = report_of_year(rows, 2025, boxes, marks, book.accounts());
        benchmark::DoNotOptimize(report.statement.balance);
    }
}
BENCHMARK(statement_by_full_replay)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// As the statement window now works it out: the years listed and the year's rows carried on
// from the state the journal keeps per year, made by a first opening outside the figures, and
// checked against the full replay with the marks and accounts.
void statement_from_kept_years(benchmark::State& state) {
    const auto folder = bench::trading_journal_folder(static_cast<int>(state.range(0)));
    journal book(journal_path(folder / "k_cash.dat"));
    const std::vector<journal_row> rows = in_effect(book.rows_without_ledgers());
    const year_report_run replay = run_year_report(
        rows, 2025, [&book](int year) { return book.boxes_of(year); },
        [&book](int year) { return book.marks_of(year); }, book.accounts());
    const year_report_run kept = book.statement_of_year(2025);
    if (kept.report.statement.balance != replay.report.statement.balance ||
        kept.report.sales.sales.size() != replay.report.sales.sales.size() ||
        book.statement_years(2026) != statement_years(rows, 2026))
        state.SkipWithError("not the full replay's statement");
    for (auto _ : state) {
        benchmark::DoNotOptimize(book.statement_years(2026));
        benchmark::DoNotOptimize(book.statement_of_year(2025).report.statement.balance);
    }
}
BENCHMARK(statement_from_kept_years)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
