// Text as it reads: the controls that would reorder a name on screen taken out.
#pragma once

#include <string>
#include <string_view>

namespace torumea {

// The text without the controls that reorder what follows them on screen (U+061C, U+200E,
// U+200F, U+202A to U+202E, U+2066 to U+2069): a name never shows other than it reads.
std::string without_bidi_controls(std::string_view text);

} // namespace torumea
