// Journals for the window tests, the pictures and the benchmarks: a few rows as a user's
// first weeks would leave them, or many.
#pragma once

#include "core/journal/journal.h"
#include "core/ledger/file_rw.h"
#include "core/ledger/ledger_paths.h"
#include "core/record/global_ram.h"

#include <chrono>
#include <filesystem>

namespace torumea::testing {

// Builds trade rows and a whole sample journal of eight rows for tests to open or query.
// sample_trade works out the amount and the consumption tax, a tenth of the commission cut to
// whole yen (275 gives 27). write_sample_journal passes each row through add, which carries the
// running cash from one row to the next, so the order of the calls fixes both the row numbers and
// the balances.
inline journal_row sample_trade(journal_kind kind, const char* code, const char* name,
                                std::chrono::year_month_day date,
                                std::chrono::year_month_day settled, std::int64_t shares,
                                std::int64_t price, std::int64_t commission) {
    journal_row row;
    row.kind = kind;
    row.code = code;
    row.name = name;
    row.trade_date = date;
    row.settle_date = settled;
    row.shares = shares;
    row.unit_price = price;
    row.amount = shares * price;
    row.commission = commission;
    row.consumption_tax = commission / 10;
    return row;
}

// A journal beside the ledger whose last row is the ledger of `last`: opened, a deposit, buys
// and sales of three securities, an undone buy.
inline void write_sample_journal(const std::filesystem::path& ledger, const global_ram& last) {
    using std::chrono::year;
    journal book(journal_path(ledger));
    const std::string text = ledger_text(last);
    std::int64_t cash = 0;
    const auto add = [&](journal_row row, std::int64_t change) {
        // row_count is read before the append, so the first row gets the base time and each later
        // one 86,400 seconds more; row 5 is stamped 4 × 86,400 after the base.
        row.written_at = 1736150400 + book.row_count() * 86400;
        row.cash_before = cash;
        cash += change;
        row.cash_after = cash;
        row.ledger_text = text;
        book.append(row);
    };
    journal_row opening;
    opening.trade_date = year(2025) / 1 / 6;
    add(opening, 0);
    journal_row deposit;
    deposit.kind = journal_kind::deposit;
    deposit.trade_date = deposit.settle_date = year(2025) / 1 / 6;
    deposit.amount = 2000000;
    add(deposit, 2000000);
    // 100 × 2,800 = 280,000, plus 275 commission and 27 tax, takes 280,302 from the cash:
    // 2,000,000 becomes 1,719,698.
    add(sample_trade(journal_kind::buy, "7203", "トヨタ自動車", year(2025) / 1 / 8,
                     year(2025) / 1 / 10, 100, 2800, 275),
        -280302);
    add(sample_trade(journal_kind::buy, "6758", "ソニーグループ", year(2025) / 2 / 3,
                     year(2025) / 2 / 5, 200, 3250, 535),
        -650588);
    journal_row sale = sample_trade(journal_kind::sell, "7203", "トヨタ自動車", year(2025) / 3 / 14,
                                    year(2025) / 3 / 18, 100, 3100, 275);
    sale.transfer_tax = 5996;
    sale.profit = 23817;
    sale.position_cost = 280302;
    sale.order_kind = 1;
    add(sale, 303698);
    add(sample_trade(journal_kind::buy, "130A", "ヴェリタス", year(2025) / 4 / 1,
                     year(2025) / 4 / 3, 1000, 1000, 1070),
        -1001177);
    journal_row undo;
    undo.kind = journal_kind::undo;
    // Six rows are in the journal here, so this names row 6, the buy just appended. It has to be
    // read before add appends the undo itself.
    undo.undoes = book.row_count();
    undo.trade_date = year(2025) / 4 / 1;
    add(undo, 1001177);
    add(sample_trade(journal_kind::buy, "130A", "ヴェリタス", year(2026) / 1 / 9,
                     year(2026) / 1 / 14, 500, 1020, 535),
        -510588);
}

} // namespace torumea::testing
