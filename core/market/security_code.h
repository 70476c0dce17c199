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

} // namespace torumea
