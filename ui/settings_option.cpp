/*
 * Writes the number of a picked option straight into the caller's field, which must outlive the
 * clicks, and calls the notice, if there is one, after the field holds the new value.
 */
#include "ui/settings_option.h"

#include "ui/toolkit.h"

namespace torumea {

void store_option_clicks(QButtonGroup* group, std::uint8_t& field, change_notice changed) {
    on_option_click(group, [&field, changed = std::move(changed)](int i) {
        const auto value = static_cast<std::uint8_t>(i);
        if (field == value) return;
        field = value;
        if (changed) changed();
    });
}

} // namespace torumea
