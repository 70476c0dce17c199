// The general forms of the three text functions that have faster ones for the shapes met
// most: text_to_long, format_amount and format_ratio. Every result, failures included, is the
// same; the fast forms hand over to these beyond their shapes, and the tests hold the two to
// each other. They share the text reader of core/numbers/number_text.cpp, which defines them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace torumea::plain {

std::int32_t text_to_long(std::string_view);
std::string format_amount(std::int32_t);
std::string format_ratio(float);

} // namespace torumea::plain
