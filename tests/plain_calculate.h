// The consumption tax factor found the plain way, to hold core/tax/calculate.h's to.
#pragma once

#include "core/record/global_ram.h"

namespace torumea::plain {

// The factor in force found by comparing the neighbours of the rounded quotient; the same
// factor as consumption_tax_factor_of, bit for bit.
double consumption_tax_factor_of(const global_ram&);

} // namespace torumea::plain
