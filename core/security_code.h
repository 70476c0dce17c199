// Security codes as the exchange issues them: 4 or 5 characters, digits with optional capital
// letters ("7203", "130A").
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace torumea {

// The code in ASCII: full-width digits and letters (typed with a Japanese input method on)
// read as ASCII, small letters as capitals, spaces around ignored; the first character is a
// digit. An empty text gives "" (no security); anything else that is not a code, nullopt.
std::optional<std::string> normalise_code(std::string_view typed);

// The text without the controls that reorder what follows them on screen (U+061C, U+200E,
// U+200F, U+202A to U+202E, U+2066 to U+2069): a name never shows other than it reads.
std::string without_bidi_controls(std::string_view text);

} // namespace torumea
