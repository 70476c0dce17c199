// The default settings at today's rates: 20.315 % on a gain, withheld in two parts, and 10 %
// consumption tax added to the commission.
#pragma once

#include "core/ledger/settings_texts.h"
#include "core/record/global_ram.h"

namespace torumea::testing {

inline global_ram todays_rates() {
    global_ram ram = default_ram();
    set_todays_rates(ram);
    return ram;
}

} // namespace torumea::testing
