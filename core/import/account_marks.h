// The account marks brokers write on each row (特定, 一般, NISA(成), …) and the accounts they
// stand for.
#pragma once

#include "core/import/import_row.h"
#include "core/tax/tax_return.h"

#include <chrono>
#include <optional>
#include <string_view>

namespace torumea {

// `mark` is the account column's text, `withholding` the file's tax column where it has one
// (源泉 or 源泉徴収あり: withheld; 申告 or 源泉徴収なし: not withheld; else unsaid).
// A mark of 成長投資枠 or つみたて投資枠 is NISA's, with or without the word. A bare NISA mark is
// 旧NISA before 2024 and 成長投資枠 from 2024, the only 枠 that holds shares.
mark_kind kind_of_mark(std::string_view mark, std::string_view withholding,
                       std::chrono::year_month_day trade_date);

// The kind of account a mark stands for, once known; nullopt for specified_ask and unknown,
// where the window asks.
std::optional<account_kind> account_kind_of(mark_kind);

} // namespace torumea
