/*
 * Turns typed text into a whole number within a range, reporting unreadable text and out-of-range
 * values alike as an empty result instead of an exception.
 */
#include "core/numbers/typed_numbers.h"

#include "core/numbers/number_text.h"
#include "core/numbers/numbers.h"

namespace torumea {

std::optional<std::int64_t> typed_whole(std::string_view text, std::int64_t least,
                                        std::int64_t most) {
    try {
        const std::int64_t value = text_to_wide(text);
        if (value >= least && value <= most) return value;
    } catch (const calc_error&) {
    }
    return std::nullopt;
}

std::optional<std::int64_t> typed_box_amount(std::string_view text) {
    // Blank means no characters or spaces only; other text must read as a number.
    if (text.find_first_not_of(' ') == std::string_view::npos) return 0;
    return typed_whole(text, 0, std::numeric_limits<std::int64_t>::max());
}

} // namespace torumea
