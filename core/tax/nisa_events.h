// The events of the NISA room (core/tax/nisa_room.h) from the journal's rows: every buy and sale
// made in an account of the NISA from 2024 (nisa_growth, nisa_tsumitate), at book value.
#pragma once

#include "core/record/account.h"
#include "core/record/journal_row.h"
#include "core/tax/nisa_room.h"

#include <vector>

namespace torumea {

// The events in trade-date order, a date's buys before its sales. A buy's book value is its
// price × shares; a sale's, the book value of the shares sold, pro rata to the account's shares
// of the security (the rest when it sells them all). Rows undone, and rows in no account or in
// another kind of account, count for nothing; a sale beyond the shares held frees only what was
// held; shares moved out of the account take their book value with them and free no room.
// Throws calc_error on a figure beyond 64 bits.
std::vector<nisa_event> nisa_events_of(const std::vector<journal_row>& rows,
                                       const std::vector<account>& accounts);

} // namespace torumea
