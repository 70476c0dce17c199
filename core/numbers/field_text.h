// A ledger field's text form chosen by its type: the ledger lines and the settings boxes both
// read and write fields this way.
#pragma once

#include "core/numbers/number_text.h"

#include <cstdint>
#include <optional>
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

// A setting that may be unset: an empty text.
template <class T> std::string to_text(const std::optional<T>& value) {
    return value ? to_text(*value) : std::string();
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
template <class T> void from_text(std::string_view text, std::optional<T>& field) {
    if (text.empty()) {
        field.reset();
        return;
    }
    T value{};
    from_text(text, value);
    field = value;
}

} // namespace torumea
