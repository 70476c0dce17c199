// The year's statement of a journal of 100,000 rows over ten years: the year's sales and the
// carried losses of the nine years before it.
#include "core/record/journal_row.h"
#include "core/tax/year_report.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace torumea {
namespace {

using namespace std::chrono;

constexpr int journal_rows = 100000;
constexpr int first_year = 2016;
constexpr int years = 10;

// Buys and sales of 40 securities, spread over the years, with every 50th row an undo of the
// row before; each row carries a ledger text of the 66-line file's size.
std::vector<journal_row> big_journal() {
    const std::string ledger_text(420, '1');
    std::vector<journal_row> rows;
    rows.reserve(journal_rows);
    for (int i = 0; i < journal_rows; ++i) {
        journal_row row;
        row.seq = i + 1;
        row.ledger_text = ledger_text;
        if (i % 50 == 49) {
            row.kind = journal_kind::undo;
            row.undoes = i;
            rows.push_back(std::move(row));
            continue;
        }
        const int day = i * years * 365 / journal_rows;
        const sys_days date = sys_days{year{first_year} / 1 / 5} + days{day};
        row.kind = i % 2 ? journal_kind::sell : journal_kind::buy;
        row.trade_date = year_month_day{date};
        row.settle_date = year_month_day{date + days{2}};
        row.code = std::to_string(1300 + i % 40);
        row.name = "銘柄" + row.code;
        row.shares = 100;
        row.unit_price = 1000 + i % 97;
        row.amount = row.unit_price * row.shares;
        row.position_cost = 100000 + (i % 13) * 1000;
        row.commission = 500;
        row.consumption_tax = 50;
        row.transfer_tax = row.amount > row.position_cost ? 1000 : 0;
        row.tax_sw = i % 3 == 0 ? 1 : 0;
        rows.push_back(std::move(row));
    }
    return rows;
}

// The target: the statement's own work, from the rows in effect, which the window keeps while
// it is open and works every year it is asked for from.
void year_statement_of_big_journal(benchmark::State& state) {
    const std::vector<journal_row> rows = in_effect(big_journal());
    const boxes_of_year boxes = [](int) { return year_boxes{10000, 2031, 0, 0, 50000}; };
    for (auto _ : state) {
        const year_report report = report_of_year(rows, first_year + years - 1, boxes);
        benchmark::DoNotOptimize(report.statement.balance);
    }
}
BENCHMARK(year_statement_of_big_journal)->Unit(benchmark::kMillisecond);

// Reported beside it: taking the rows in effect once when the window opens, a copy of them all.
void in_effect_of_big_journal(benchmark::State& state) {
    const std::vector<journal_row> rows = big_journal();
    for (auto _ : state) benchmark::DoNotOptimize(in_effect(rows).size());
}
BENCHMARK(in_effect_of_big_journal)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace torumea
