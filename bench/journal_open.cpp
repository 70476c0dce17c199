// Opens the journal beside a ledger as the program does and works out one window's figures
// once, for the peak memory and the instructions of that opening on a journal of any size:
//   journal_open FOLDER holdings|replay|statement|statement_replay
// holdings: from the state the journal keeps (made by the first run); replay: from every row,
// as they were worked out before the kept state; statement: the years and the year's statement
// of 2025 as the statement window works them out, from the state the journal keeps per year
// (made by the first run); statement_replay: from every row in effect, as before.
#include "core/journal/journal.h"
#include "core/ledger/ledger_paths.h"
#include "core/tax/holdings.h"
#include "core/tax/year_report.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    using namespace torumea;
    if (argc != 3) return 2;
    journal book(journal_path(std::filesystem::path(argv[1]) / "k_cash.dat"));
    if (std::strcmp(argv[2], "holdings") == 0) {
        std::printf("%zu held\n", book.holdings().size());
        return 0;
    }
    if (std::strcmp(argv[2], "replay") == 0) {
        std::printf("%zu held\n", work_out_holdings(book.rows_without_ledgers()).size());
        return 0;
    }
    if (std::strcmp(argv[2], "statement") == 0) {
        const std::vector<int> years = book.statement_years(2026);
        std::printf("%zu years, %lld\n", years.size(),
                    static_cast<long long>(book.statement_of_year(2025).report.statement.balance));
        return 0;
    }
    if (std::strcmp(argv[2], "statement_replay") == 0) {
        const std::vector<journal_row> rows = in_effect(book.rows_without_ledgers());
        const year_report report = report_of_year(
            rows, 2025, [&book](int year) { return book.boxes_of(year); },
            [&book](int year) { return book.marks_of(year); }, book.accounts());
        std::printf("%lld\n", static_cast<long long>(report.statement.balance));
        return 0;
    }
    return 2;
}
