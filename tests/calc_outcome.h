// What a number step gives, for tests that compare two forms of it: its value, or nothing
// when it fails with calc_error.
#pragma once

#include "core/numbers/numbers.h"

#include <cstdint>
#include <optional>

namespace torumea {

template <class Step, class... Args> auto outcome(Step step, Args... args) {
    using value = decltype(step(args...));
    try {
        return std::optional<value>(step(args...));
    } catch (const calc_error&) {
        return std::optional<value>();
    }
}

// The same for a fixed-point step, by its scaled value.
template <class Step, class... Args>
std::optional<std::int64_t> scaled_outcome(Step step, Args... args) {
    const auto value = outcome(step, args...);
    return value ? std::optional<std::int64_t>(value->scaled) : std::nullopt;
}

} // namespace torumea
