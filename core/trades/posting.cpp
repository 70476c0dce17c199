#include "core/trades/posting.h"

#include "core/ledger/file_rw.h"
#include "core/platform/today.h"

namespace torumea {

journal_row change_of(journal_kind kind) {
    journal_row row;
    row.kind = kind;
    return row;
}

journal_row complete_row(journal_row row, const global_ram& before, const global_ram& after) {
    if (!starts_from_its_own_balance(row.kind)) row.cash_before = before.cash_hist[0];
    row.cash_after = after.cash_hist[0];
    row.total_tax_after = after.total_tax;
    // A trade in an account was written with the account's tax mode.
    if (row.account == 0 || !is_trade(row.kind)) row.tax_sw = after.tax_sw;
    row.ledger_text = ledger_text(after);
    if (!row.trade_date) row.trade_date = today();
    return row;
}

} // namespace torumea
