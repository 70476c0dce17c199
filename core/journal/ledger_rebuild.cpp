/*
 * Rebuilds a row's ledger text by reading the text before it into a record, applying the row's own
 * figures and printing the record again. ledger_rebuilds runs the same path and compares the
 * result with the row's real text, so a change the figures do not tell shows up as a difference
 * and the rebuild is refused.
 */
#include "core/journal/ledger_rebuild.h"

#include "core/ledger/file_rw.h"
#include "core/record/switches.h"

#include <cstdint>
#include <limits>

namespace torumea {

namespace {

// The journal counts in 64 bits and the record in 32; a figure such as 2147483648 gives empty
// instead of wrapping.
std::optional<std::int32_t> as_amount(std::int64_t value) {
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// The record after row, from the record before; false for a row whose change it does not know.
bool apply_row(global_ram& ram, const journal_row& row) {
    // Both figures must fit for every kind, even one that does not use them.
    const std::optional<std::int32_t> cash = as_amount(row.cash_after);
    const std::optional<std::int32_t> tax = as_amount(row.total_tax_after);
    if (!cash || !tax) return false;
    switch (row.kind) {
    case journal_kind::deposit:
    case journal_kind::withdrawal:
        push_history(ram.cash_hist, *cash);
        return true;
    case journal_kind::buy: {
        const std::optional<std::int32_t> price = as_amount(row.unit_price);
        const std::optional<std::int32_t> count = as_amount(row.shares);
        if (!price || !count) return false;
        push_history(ram.cash_hist, *cash);
        push_history(ram.buy_money_hist, *price);
        push_history(ram.buy_num_hist, *count);
        return true;
    }
    case journal_kind::sell:
        push_history(ram.cash_hist, *cash);
        // A sale in no account under the ledger's own tax return adds to the profit.
        if (row.account == 0 && !transfer_tax_withheld(ram)) {
            // Added in 64 bits, so the sum is tested before it is narrowed: 2147483000 + 1000 is
            // over the limit and the row is refused.
            const std::optional<std::int32_t> profit =
                as_amount(std::int64_t{ram.total_profit} + row.profit);
            if (!profit) return false;
            ram.total_profit = *profit;
        }
        // The row holds the running total, so it replaces the old one and is not added to it.
        ram.total_tax = *tax;
        return true;
    case journal_kind::clear:
        ram.total_profit = 0;
        ram.total_tax = 0;
        return true;
    // The record stays as it was, whatever cash and tax the row states; ledger_rebuilds compares
    // those with the record.
    case journal_kind::split:
    case journal_kind::transfer:
        return true;
    default:
        return false;
    }
}

std::optional<global_ram> rebuilt_record(const std::string& before, const journal_row& row) {
    global_ram ram = default_ram();
    if (!ledger_from_text(ram, before) || !apply_row(ram, row)) return std::nullopt;
    return ram;
}

} // namespace

std::optional<std::string> rebuilt_ledger_text(const std::string& before, const journal_row& row) {
    const std::optional<global_ram> ram = rebuilt_record(before, row);
    if (!ram) return std::nullopt;
    return ledger_text(*ram);
}

bool ledger_rebuilds(const std::string& before, const journal_row& row) {
    const std::optional<std::string> text = rebuilt_ledger_text(before, row);
    if (!text || *text != row.ledger_text) return false;
    // Read back as newest_row_with_ledger reads the text it looks for.
    global_ram read = default_ram();
    // Index 0 is the newest cash. For a split or transfer this is still the earlier row's figure,
    // so a row stating other cash is refused here.
    return ledger_from_text(read, *text) && read.cash_hist[0] == row.cash_after &&
           read.total_tax == row.total_tax_after;
}

} // namespace torumea
