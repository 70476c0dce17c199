// Which table of price steps a security trades on, as the journal keeps it per security.
#pragma once

#include "core/journal/journal.h"

#include <string_view>

namespace torumea {

// True for a TOPIX500 constituent marked so in the journal; a security the journal does not
// know, or none (an empty code), trades on the ordinary steps.
bool finer_steps_of(const journal&, std::string_view code);

// Keeps the choice with the security; a sale without a security keeps nothing.
void keep_finer_steps(journal&, std::string_view code, bool topix500);

} // namespace torumea
