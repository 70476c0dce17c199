// What the journal knows of the account a trade is posted in, which the trade alone does not:
// its kind, whether it is closed, a withheld account's year to date and the NISA's room. The
// record's owner works it out from the rows before a trade in an account is posted.
#pragma once

#include "core/record/account.h"
#include "core/record/journal_row.h"
#include "core/tax/nisa_room.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace torumea {

struct account_context {
    account_kind kind = account_kind::specified_withheld;
    bool closed = false;
    // A withheld account: the 差引金額 of its sales settled in the sale's year, up to its
    // settlement date, that the broker has withheld on so far.
    std::int64_t year_to_date_net = 0;
    // The NISA from 2024: the room of the trade's year across the user's new NISA accounts.
    nisa_room room{};
};

// The context of a trade in `account` (an id among `accounts`) dated trade_date and settling
// on settle_date, from the journal's rows (undone rows do not count). Empty for an id the
// accounts do not hold. Throws calc_error when the rows' figures go beyond 64 bits.
std::optional<account_context> account_context_of(const std::vector<journal_row>& rows,
                                                  const std::vector<account>& accounts,
                                                  std::int64_t account,
                                                  std::chrono::year_month_day trade_date,
                                                  std::chrono::year_month_day settle_date);

// The parts of account_context_of, for rows read a security or an account at a time
// (core/journal/account_reads.h). The context of `account` without its figures; empty for an id
// the accounts do not hold.
std::optional<account_context> bare_context_of(const std::vector<account>& accounts,
                                               std::int64_t account);
// The nets of the sales in `account` that count in its year to date, by seq, from rows in
// effect that hold every row of each security they hold (what its holdings cost it from).
using sale_nets = std::map<std::int64_t, std::int64_t>;
void add_year_to_date_sales(sale_nets&, const std::vector<journal_row>& rows,
                            const std::vector<account>& accounts, std::int64_t account,
                            std::chrono::year_month_day settle_date);
// Their sum, in seq order.
std::int64_t year_to_date_net_of(const sale_nets&);

// The NISA's events among the rows (core/tax/nisa_room.h): every buy in a nisa_growth or
// nisa_tsumitate account at price × shares, every sale at the book value of the shares sold
// (the account's book value of the security, rounded up a share, times the shares), in
// trade-date order, a date's buys before its sales. Shares moved out of the account take
// their book value with them and free nothing.
std::vector<nisa_event> nisa_events_of(const std::vector<journal_row>& rows,
                                       const std::vector<account>& accounts);

} // namespace torumea
