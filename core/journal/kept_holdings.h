// The holdings kept in the journal, so that opening them reads the rows of the last weeks, not
// every row. The kept state is every security's position after the rows in effect whose trade
// date is before a cut date (and the rows without one), as the journal stood at a row `seq`.
// Holdings are that state carried on over the rows dated from the cut on: exact, since every
// such row comes after every kept one in the holdings' order (core/tax/holdings.h).
//
// The state holds while every row written after `seq` leaves the rows before the cut alone:
// checked at each opening (still_holds), so a back-dated row or an undo reaching behind the cut
// is seen without being told. Anything else that changes rows behind it (a row rewritten or
// taken out) calls journal::forget_kept_holdings(); a kind of row the state was not made for
// (a dividend, a reversal) has it made again by itself, until kind_reviewed in
// kept_holdings.cpp knows the kind. The next opening makes the state again from every row, a
// year at a time. The state is per security: each pool (core/tax/holdings.h) with its accounts'
// shares; accounts pooled otherwise than when it was kept have it made again.
#pragma once

#include "core/record/journal_row.h"
#include "core/tax/holdings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torumea {

// Days since 1970-01-01, as the cut is kept.
using day_number = std::int64_t;

struct kept_holdings {
    day_number cut = 0;                     // the state covers rows dated before this day
    std::int64_t seq = 0;                   // and every row written up to this one
    std::vector<security_state> securities; // by code
};

// The form of the kept state this program makes; a state of another form is made again.
inline constexpr std::int64_t kept_holdings_form = 2;

// A security's pools as the table keeps them: each pool "key,shares,cost,commission,
// consumption_tax,fault,fault_seq" with its accounts' shares after a colon as "account=shares"
// apart by commas, the pools apart by semicolons. Empty when the text is not of that form.
std::string pools_text(const std::vector<pool_state>&);
std::optional<std::vector<pool_state>> pools_of_text(std::string_view);

// The whole state as one number, kept beside it: a state that does not give its number is not
// the one written and is made again.
std::int64_t kept_holdings_mark(const kept_holdings&);

// Which accounts are pooled as `general`, as one number: a state kept under other accounts is
// made again.
std::int64_t pooled_accounts_mark(const std::vector<account>&);

// Rows from the cut on, read at each opening: the cut trails the newest trade date by this
// much, so that a row typed a few weeks late leaves the state as it is; once it trails by twice
// as much, the state is brought forward.
inline constexpr day_number kept_holdings_lag = 31;

// Whether a row written after the state's seq leaves it as it is. `undone` is the row an undo
// row takes back (empty when the row is none or it names no row).
bool still_holds(const kept_holdings&, const journal_row& written_after,
                 const std::optional<journal_row>& undone);

// The cut a state should have with the newest trade date `newest`.
day_number cut_for(day_number newest);
// Whether a state with that cut is to be brought forward.
bool is_stale(const kept_holdings&, day_number newest);

day_number day_number_of(std::chrono::year_month_day);

// FNV-1a of 64 bits over the parts of a kept state, the mark it is kept with.
class state_mark {
public:
    void add(std::string_view bytes);
    void add(std::int64_t value);
    std::int64_t mark() const { return static_cast<std::int64_t>(mark_ >> 1); }

private:
    void add_byte(unsigned char byte);
    std::uint64_t mark_ = 14695981039346656037u;
};

} // namespace torumea
