// Whole numbers typed into the journal's windows (a share count, today's price, a start price, a
// year's box), read as the trade windows read theirs, with the range each box allows: the
// window is told what was typed, or that it was not one.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace torumea {

// The whole number the text reads as, within [least, most]; empty when the text is not a
// number or lies outside.
std::optional<std::int64_t>
typed_whole(std::string_view, std::int64_t least,
            std::int64_t most = std::numeric_limits<std::int32_t>::max());

// A year's box: an amount of 0 or more in 64 bits; an empty box is 0.
std::optional<std::int64_t> typed_box_amount(std::string_view);

} // namespace torumea
