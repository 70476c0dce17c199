// A ledger field's text form chosen by its type: the ledger lines and the settings boxes both
// read and write fields this way.
#pragma once

#include "core/number_text.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace torumea {

inline std::string to_text(std::uint8_t value) {
    return byte_to_text(value);
}
inline std::string to_text(float value) {
    return single_to_text(value);
}
inline std::string to_text(std::int32_t value) {
    return long_to_text(value);
}

// Throw calc_error, leaving the field as it was, when the text does not convert.
inline void from_text(std::string_view text, std::uint8_t& field) {
    field = text_to_byte(text);
}
inline void from_text(std::string_view text, float& field) {
    field = text_to_single(text);
}
inline void from_text(std::string_view text, std::int32_t& field) {
    field = text_to_long(text);
}

} // namespace torumea
