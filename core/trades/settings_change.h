// A settings window's command: what the user picked or typed, handed to the record's owner,
// who applies it to the record as it stands and posts it; and what came of it.
#pragma once

#include "core/ledger/settings_texts.h"
#include "core/record/global_ram.h"
#include "core/record/journal_row.h"
#include "core/trades/posting.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace torumea {

// An option picked: the switch and its new value.
struct option_pick {
    std::uint8_t global_ram::*field;
    std::uint8_t value;
};

struct settings_change {
    std::vector<option_pick> options;
    std::optional<fee_texts> fee; // the commission window's boxes, confirmed
    std::optional<tax_texts> tax; // the transfer tax window's box, confirmed
};

// The record as the change leaves it, or the first box refused and the record as it was.
struct settings_applied {
    global_ram after;
    std::optional<refused_box> refused;
};
settings_applied apply_settings(const global_ram&, const settings_change&);

struct settings_outcome {
    enum class result {
        posted,      // the record holds the change
        unchanged,   // the change would leave the record as it is: nothing posted
        box_refused, // a box's text was not taken: nothing posted
        refused,     // the posting was refused (the journal could not take it), and told
    } what;
    std::optional<refused_box> box; // box_refused: which box and why
    global_ram record;              // the record as it stands afterwards

    // Whether the window may close: the record holds what it shows.
    bool done() const { return what == result::posted || what == result::unchanged; }
};

// Applies the change to now, the record as it stands, and, unless a box is refused or nothing
// would change, posts it as one settings row.
settings_outcome post_settings(const global_ram& now, const settings_change&, const record_post&);

} // namespace torumea
