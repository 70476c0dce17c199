/*
 * Makes journal rows for a posting: change_of starts one of a given kind, and complete_row fills
 * in what the record held before and after.
 */
#include "core/posting.h"

#include "core/file_rw.h"

#include <ctime>

namespace torumea {

journal_row change_of(journal_kind kind) {
    journal_row row;
    row.kind = kind;
    return row;
}

journal_row complete_row(journal_row row, const global_ram& before, const global_ram& after) {
    // A deposit, withdrawal, buy or sale keeps the cash_before it came with.
    if (!starts_from_its_own_balance(row.kind)) row.cash_before = before.cash_hist[0];
    row.cash_after = after.cash_hist[0];
    row.total_tax_after = after.total_tax;
    row.tax_sw = after.tax_sw;
    row.ledger_text = ledger_text(after);
    if (!row.trade_date) row.trade_date = today();
    return row;
}

std::chrono::year_month_day today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0: 124 and 0 give January 2024.
    return std::chrono::year(local.tm_year + 1900) / static_cast<unsigned>(local.tm_mon + 1) /
           static_cast<unsigned>(local.tm_mday);
}

} // namespace torumea
