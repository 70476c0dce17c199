#include "ui/settings/settings_option.h"

#include "core/trades/posting.h"
#include "ui/toolkit/toolkit.h"

namespace torumea {

void store_option_clicks(QButtonGroup* group, const global_ram& ram,
                         std::uint8_t global_ram::*field, post_change post) {
    on_option_click(group, [group, &ram, field, post = std::move(post)](int i) {
        const auto value = static_cast<std::uint8_t>(i);
        if (ram.*field == value) return;
        global_ram after = ram;
        after.*field = value;
        if (!post(after, change_of(journal_kind::settings))) select_option(group, ram.*field);
    });
}

} // namespace torumea
