// What a trade in an account and the windows need of the journal, read narrowly: a security's
// rows or an account's, never every row, each result what the same rule gives from every row.
#pragma once

#include "core/journal/journal.h"
#include "core/tax/account_context.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace torumea {

// account_context_of from every row, as account_context_of(book.rows_without_ledgers(), …) gives
// it: a withheld account's year to date from the year's sales as the statement's kept years cost
// them (which may keep them again), or, leaving a posting out or beyond the sums' range, from
// the rows of the securities it sold that year; the NISA's room from the rows of the new NISA's
// accounts. leaving_out: a posting to leave out as if it were not there (the one a correction
// replaces); 0 for none. Throws journal_error and calc_error as they do.
std::optional<account_context> account_context_in(journal& book, std::int64_t account,
                                                  std::chrono::year_month_day trade_date,
                                                  std::chrono::year_month_day settle_date,
                                                  std::int64_t leaving_out = 0);

// nisa_events_of(book.rows_without_ledgers(), accounts), from the rows of the new NISA's
// accounts and the splits.
std::vector<nisa_event> nisa_events_in(const journal& book, const std::vector<account>& accounts,
                                       std::int64_t leaving_out = 0);

// work_out_holdings(every row but `left_out`, accounts): the holdings a correction of that
// posting starts from, the kept holdings (journal::holdings) with its security's worked out
// again from that security's rows.
std::vector<holding> holdings_without(journal& book, const journal_row& left_out);

} // namespace torumea
