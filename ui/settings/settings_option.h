// An option of a settings dialog stored into its switch as it is picked.
#pragma once

#include "ui/dialogs.h"

#include <cstdint>

class QButtonGroup;

namespace torumea {

// Whenever option i of the group becomes selected, a change of the switch to i is posted;
// selecting the stored option again posts nothing. shown is the window's copy of the record,
// which each outcome replaces; a refused change selects the stored option again.
void store_option_clicks(QButtonGroup*, global_ram& shown, std::uint8_t global_ram::*field,
                         post_settings_change post);

} // namespace torumea
