// Holdings and the year's statement of journals of 100,000 and 1,000,000 rows as years of
// trading write them, from the journal on disk (core/journal/journal.h).
#include "bench/journal_workloads.h"
#include "core/journal/account_reads.h"
#include "core/journal/correction_reads.h"
#include "core/tax/holdings.h"
#include "core/tax/year_report.h"
#include "core/trades/correction.h"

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

// A trade in the withheld account at the end of 2025 (its year to date) on the trading journal
// in accounts (bench/journal_workloads.h): from every row, as it was worked out before, and
// read narrowly.
constexpr std::chrono::year_month_day trade_day = std::chrono::year{2025} / 12 / 22;
constexpr std::chrono::year_month_day settle_day = std::chrono::year{2025} / 12 / 24;

void account_context_by_full_read(benchmark::State& state) {
    const auto folder = bench::trading_journal_folder(static_cast<int>(state.range(0)), true);
    const journal book(journal_path(folder / "k_cash.dat"));
    for (auto _ : state)
        benchmark::DoNotOptimize(account_context_of(book.rows_without_ledgers(), book.accounts(), 1,
                                                    trade_day, settle_day));
}
BENCHMARK(account_context_by_full_read)->Arg(1000000)->Unit(benchmark::kMillisecond);

void account_context_read_narrowly(benchmark::State& state) {
    const auto folder = bench::trading_journal_folder(static_cast<int>(state.range(0)), true);
    journal book(journal_path(folder / "k_cash.dat"));
    for (auto _ : state)
        benchmark::DoNotOptimize(account_context_in(book, 1, trade_day, settle_day));
}
BENCHMARK(account_context_read_narrowly)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The NISA window's room of 2025 on the same journal, from every row and read narrowly.
void nisa_room_by_full_read(benchmark::State& state) {
    const auto folder = bench::trading_journal_folder(static_cast<int>(state.range(0)), true);
    const journal book(journal_path(folder / "k_cash.dat"));
    for (auto _ : state)
        benchmark::DoNotOptimize(nisa_room_in(
            std::chrono::year{2025}, nisa_events_of(book.rows_without_ledgers(), book.accounts())));
}
BENCHMARK(nisa_room_by_full_read)->Arg(1000000)->Unit(benchmark::kMillisecond);

void nisa_room_read_narrowly(benchmark::State& state) {
    const auto folder = bench::trading_journal_folder(static_cast<int>(state.range(0)), true);
    const journal book(journal_path(folder / "k_cash.dat"));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            nisa_room_in(std::chrono::year{2025}, nisa_events_in(book, book.accounts())));
}
BENCHMARK(nisa_room_read_narrowly)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The plan of a deletion of the newest sale, from every row and from the rows it reads.
std::int64_t newest_sale(const journal& book) {
    for (const journal_row& row : book.last_rows(200))
        if (row.kind == journal_kind::sell) return row.seq;
    return 0;
}

void correction_plan_by_full_read(benchmark::State& state) {
    const auto folder = bench::trading_journal_folder(static_cast<int>(state.range(0)), true);
    const journal book(journal_path(folder / "k_cash.dat"));
    const std::int64_t sale = newest_sale(book);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            work_out_correction(book.rows_without_ledgers(), default_ram(), sale, std::nullopt));
}
BENCHMARK(correction_plan_by_full_read)->Arg(1000000)->Unit(benchmark::kMillisecond);

void correction_plan_read_narrowly(benchmark::State& state) {
    const auto folder = bench::trading_journal_folder(static_cast<int>(state.range(0)), true);
    const journal book(journal_path(folder / "k_cash.dat"));
    const std::int64_t sale = newest_sale(book);
    for (auto _ : state)
        benchmark::DoNotOptimize(work_out_correction(correction_rows(book, sale, std::nullopt),
                                                     default_ram(), sale, std::nullopt));
}
BENCHMARK(correction_plan_read_narrowly)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
