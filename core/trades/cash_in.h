// Postings that pay cash in without a trade window's run: the cash a company pays for the
// fraction of a split it sold (端数株式処分代金), a dividend's net. The record gains the cash
// as a deposit would; the row is the journal's.
#pragma once

#include "core/record/global_ram.h"
#include "core/record/journal_row.h"
#include "core/trades/trade_command.h"

#include <cstdint>
#include <optional>

namespace torumea {

// The record with `cash` paid in, and the row starting from the balance as it stands; empty
// when the balance would go beyond what the ledger holds.
std::optional<trade_posting> cash_in_posting(const global_ram& now, journal_row row,
                                             std::int64_t cash);

// The sale of a split's fraction for `cash`, on the split's date: 0 shares, `cash` as its
// proceeds and `cost` (the fraction's 取得費, cost_basis::split_with_fraction) as its cost.
journal_row fraction_sale_of(const journal_row& split, std::int64_t cash, std::int64_t cost);

} // namespace torumea
