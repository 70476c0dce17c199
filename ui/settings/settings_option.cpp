/*
 * Turns the choice of an option into a posted change of one switch, then takes over the record
 * that the post returned, whether the change was accepted or not.
 */
#include "ui/settings/settings_option.h"

#include "ui/toolkit/toolkit.h"

namespace torumea {

void store_option_clicks(QButtonGroup* group, global_ram& shown, std::uint8_t global_ram::*field,
                         post_settings_change post) {
    // shown is captured by reference, so the window's record has to live as long as clicks can
    // arrive.
    on_option_click(group, [group, &shown, field, post = std::move(post)](int i) {
        const auto value = static_cast<std::uint8_t>(i);
        if (shown.*field == value) return;
        const settings_outcome outcome = post({{{field, value}}, std::nullopt, std::nullopt});
        shown = outcome.record;
        if (!outcome.done()) select_option(group, shown.*field);
    });
}

} // namespace torumea
