// An account of the given id and kind, the rest left as a new account has it.
#pragma once

#include "core/record/account.h"

#include <cstdint>

namespace torumea::testing {

inline account account_with(std::int64_t id, account_kind kind) {
    account a;
    a.id = id;
    a.kind = kind;
    return a;
}

} // namespace torumea::testing
