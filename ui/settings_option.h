// An option of a settings dialog stored into its switch as it is picked.
#pragma once

#include "ui/dialogs.h"

#include <cstdint>

class QButtonGroup;

namespace torumea {

// Whenever option i of the group becomes selected, the switch takes i; the owner is told
// when that changed the switch. Selecting the stored option again changes nothing.
void store_option_clicks(QButtonGroup*, std::uint8_t& field, change_notice changed);

} // namespace torumea
