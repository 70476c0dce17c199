// Correcting the past: a posting taken back by a reversal row and, for a correction, posted again
// as corrected, in one step; never a row changed in place. The ledger after is what it would be
// had the past posting been as corrected: every later balance moves by the difference in the
// cash it moved, the purchase lists lose or change its entry and the accumulated tax and profit
// follow its sale's. Holdings, the history and the statements read the rows in effect.
#pragma once

#include "core/record/global_ram.h"
#include "core/record/journal_row.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace torumea {

enum class correction_refusal : std::uint8_t {
    none,
    not_found,          // no such row
    not_correctable,    // not a deposit, withdrawal, buy or sale, or corrected into another kind
    taken_back,         // undone, reversed or itself an undo or reversal
    sold_beyond_held,   // a sale, at or after it, would sell more shares than were held
    holding_gone_wrong, // another fault of the holding (an uneven split, figures out of range)
    out_of_range,       // a balance or total beyond what the ledger holds
};

struct correction_plan {
    std::vector<journal_row> rows; // the reversal, then the new posting; complete, to be written
    global_ram after;              // the ledger after them
};

struct correction_result {
    std::optional<correction_plan> plan; // empty when refused
    correction_refusal refusal = correction_refusal::none;
    // The sale at which the holding would go wrong (sold_beyond_held, holding_gone_wrong).
    std::int64_t fault_seq = 0;
    std::optional<std::chrono::year_month_day> fault_date;
};

// rows: the journal's, in seq order (their ledgers not needed); now: the ledger as it stands
// (the last row's); target: the seq of the posting to correct. corrected: the posting as it
// should have been, as a trade window works it out (kind, figures, the balance it started from
// and the balance it leaves, security and dates); empty: the posting is deleted.
correction_result work_out_correction(const std::vector<journal_row>& rows, const global_ram& now,
                                      std::int64_t target,
                                      const std::optional<journal_row>& corrected);

} // namespace torumea
