// Opens the journal beside a ledger as the program does and works out one window's figures
// once, for the peak memory and the instructions of that opening on a journal of any size:
//   journal_open FOLDER
//   holdings|replay|statement|statement_replay|context|context_read|room|room_read
// holdings: from the state the journal keeps (made by the first run); replay: from every row,
// as they were worked out before the kept state; statement: the years and the year's statement
// of 2025 as the statement window works them out, from the state the journal keeps per year
// (made by the first run); statement_replay: from every row in effect, as before. On a journal
// in accounts (journal_fill's `accounts`): context, a trade's in the withheld account 1 at the
// end of 2025 (its year to date) read narrowly, and context_read from every row as before;
// room, the NISA window's room of 2025 read narrowly, and room_read from every row;
// correction, the plan of a deletion of the newest sale read narrowly, and correction_read
// from every row.
#include "core/journal/account_reads.h"
#include "core/journal/correction_reads.h"
#include "core/journal/journal.h"
#include "core/ledger/ledger_paths.h"
#include "core/tax/holdings.h"
#include "core/tax/year_report.h"
#include "core/trades/correction.h"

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
    using namespace std::chrono;
    const year_month_day trade = year{2025} / 12 / 22, settle = year{2025} / 12 / 24;
    if (std::strcmp(argv[2], "context") == 0 || std::strcmp(argv[2], "context_read") == 0) {
        const std::optional<account_context> context =
            std::strcmp(argv[2], "context") == 0
                ? account_context_in(book, 1, trade, settle)
                : account_context_of(book.rows_without_ledgers(), book.accounts(), 1, trade,
                                     settle);
        std::printf("%lld\n", static_cast<long long>(context ? context->year_to_date_net : 0));
        return 0;
    }
    if (std::strcmp(argv[2], "room") == 0 || std::strcmp(argv[2], "room_read") == 0) {
        const std::vector<account> accounts = book.accounts();
        const std::vector<nisa_event> events =
            std::strcmp(argv[2], "room") == 0
                ? nisa_events_in(book, accounts)
                : nisa_events_of(book.rows_without_ledgers(), accounts);
        std::printf("%lld\n", static_cast<long long>(nisa_room_in(year{2025}, events).growth_used));
        return 0;
    }
    if (std::strcmp(argv[2], "correction") == 0 || std::strcmp(argv[2], "correction_read") == 0) {
        std::int64_t newest_sale = 0;
        for (const journal_row& row : book.last_rows(200))
            if (row.kind == journal_kind::sell && newest_sale == 0) newest_sale = row.seq;
        const correction_result worked =
            work_out_correction(std::strcmp(argv[2], "correction") == 0
                                    ? correction_rows(book, newest_sale, std::nullopt)
                                    : book.rows_without_ledgers(),
                                default_ram(), newest_sale, std::nullopt);
        std::printf("%d\n", static_cast<int>(worked.refusal));
        return 0;
    }
    return 2;
}
