// Moving shares between the user's accounts (移管): a transfer keeps their cost; shares leaving
// a NISA account, and an old NISA's at the end of its period, move at the day's price, which
// becomes their cost. Each is a journal row of kind transfer.
#pragma once

#include "core/record/account.h"
#include "core/record/journal_row.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace torumea {

struct transfer_request {
    std::string code, name;
    std::int64_t shares = 0;
    std::int64_t from_account = 0, to_account = 0; // 0: the holdings in no account
    std::chrono::year_month_day date;
    std::optional<std::int64_t> price; // the day's price: out of a NISA account, it must be given
};

enum class transfer_refusal : std::uint8_t {
    none,
    same_account,    // from and to are one
    unknown_account, // an id the accounts lack
    closed_account,  // either account is closed
    no_shares,       // fewer than one share, or a price below 1 yen
    more_than_held,  // beyond the shares held (then, or by a later sale)
    gone_wrong,      // the holding's rows went wrong: its cost is not known
    into_nisa,       // a NISA account takes only what is bought in it
    needs_price,     // shares leaving a NISA account move at the day's price
};

struct transfer_result {
    transfer_refusal refusal = transfer_refusal::none;
    std::int64_t held = 0; // the shares of the code held in from_account
    // The row to post when not refused: shares, code and name, the two accounts, the date as
    // trade and settlement date; at a price unit_price and amount (price × shares); position_cost
    // the cost moved, as the holding stands (at a price, the amount).
    journal_row row;
};
// Throws calc_error when the figures go beyond 64 bits.
transfer_result transfer_of(const std::vector<journal_row>& rows,
                            const std::vector<account>& accounts, const transfer_request&);

// The last year of an old NISA's period for shares bought in `bought`: 旧NISA（一般NISA）
// five years, 旧つみたてNISA twenty, the year bought the first; empty for any other kind.
std::optional<std::chrono::year> old_nisa_last_year(account_kind, std::chrono::year bought);

// The last year of the period of an old NISA account's holding of `code`: counted from the year
// of the first buy of the shares held (since the account last held none of it), as the oldest
// shares' period ends first. Empty for another kind and when none are held.
std::optional<std::chrono::year> old_nisa_holding_last_year(const std::vector<journal_row>& rows,
                                                            const std::vector<account>& accounts,
                                                            std::int64_t account_id,
                                                            const std::string& code);

// The end of an old NISA account's period: all its shares of `code` move on `day` to the
// taxable account `to_account` at `price`, their cost from then on. Refused as transfer_of
// refuses, and (as unknown_account) when `from_account` is not an old NISA account or
// `to_account` not a taxable one.
transfer_result old_nisa_end_move(const std::vector<journal_row>& rows,
                                  const std::vector<account>& accounts, std::int64_t from_account,
                                  std::int64_t to_account, const std::string& code,
                                  std::chrono::year_month_day day, std::int64_t price);

} // namespace torumea
