// The default settings at today's rates: 20.315 % on a gain, withheld in two parts, and 10 %
// consumption tax added to the commission.
#pragma once

#include "core/record/global_ram.h"
#include "core/tax/calculate.h"
#include "core/tax/transfer_tax.h"

namespace torumea::testing {

inline global_ram todays_rates() {
    global_ram ram = default_ram();
    set_transfer_tax_rate(ram, todays_transfer_tax_rate);
    ram.sotozei_sw = 1;
    ram.sotozei_ritu = todays_consumption_tax_ritu;
    return ram;
}

} // namespace torumea::testing
