// Rows of a file the journal already holds, so that importing a file twice adds nothing while
// two real fills alike on one day both stay.
#pragma once

#include "core/import/import_row.h"

#include <chrono>
#include <compare>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace torumea {

// What makes two postings the same fill. `account` is whatever names an account to the
// caller (its id, its name).
struct trade_key {
    std::string account;
    std::chrono::year_month_day trade_date;
    std::string code;
    import_side side;
    std::int64_t shares;
    std::int64_t price_sen;

    friend auto operator<=>(const trade_key&, const trade_key&) = default;
};

// The key of a taken row, in the account it is mapped to.
trade_key key_of(const import_row&, std::string account);

// For each of the file's keys, in order, whether it is already recorded: each key of the
// journal stands for one row of the file, so a fill the file holds twice and the journal once
// is recorded once, its second time new.
std::vector<bool> already_recorded(std::span<const trade_key> journal,
                                   std::span<const trade_key> file);

} // namespace torumea
