// What an import of a broker's file would write: each row of the file with what it becomes (a
// buy or sale in an account) or why it is skipped, the rows to write as one step in trade-date
// order and the ledger after them, as if the trades had been typed then with the broker's fees.
// Rows the journal already holds are skipped as recorded, so a second import adds nothing.
#pragma once

#include "core/import/broker_file.h"
#include "core/record/global_ram.h"
#include "core/record/journal_row.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace torumea {

// The broker a layout's files come from: "SBI証券", "楽天証券", …
std::string_view broker_of(broker_layout);

// What names an account mark of a file for the mapping: its text and the kind it stands for
// (a bare NISA mark is 旧NISA before 2024 and 成長投資枠 from 2024).
std::string mark_key(const import_row&);

// The taken trades' marks of the file, each once, in the order first met: the accounts to map.
std::vector<const import_row*> marks_to_map(const broker_file&);

// The accounts the marks are mapped to, by mark_key; a mark without one leaves its rows out.
using mark_accounts = std::map<std::string, std::int64_t>;

struct import_line {
    enum class outcome : std::uint8_t { taken, recorded, skipped, broken } what;
    std::string reason; // why it is not taken; empty when it is
    journal_row row;    // what it becomes (taken and recorded): account, dates, security, side,
                        // shares, price, fees, the cash it moves and the balance after it
};

struct import_plan {
    std::vector<import_line> lines; // one a row of the file, in its order
    std::vector<journal_row> rows;  // to write as one step, in trade-date order
    global_ram after;               // the ledger after them
    // Why nothing of the file may be written (a broken row, a sale beyond what is held, a
    // figure beyond the ledger's); empty when it may.
    std::string refusal;
};

// rows: the journal's, in seq order; now: the ledger as it stands.
import_plan plan_import(const broker_file&, const std::vector<journal_row>& rows,
                        const global_ram& now, const mark_accounts&);

} // namespace torumea
