/*
 * Tells a row's kind by searching its joined kind columns for known words. The first table entry
 * found anywhere in them decides why the row is skipped; only when none is found do 買 and 売 choose
 * the side.
 */
#include "core/import/row_kinds.h"

#include <array>

namespace torumea {

namespace {

struct word_rule {
    std::string_view word;
    row_reason skipped;
};

// Tried in order: a margin sale also says 売, a fund's purchase 買, a dividend's line 入金.
constexpr std::array rules{
    word_rule{"信用", row_reason::margin},    word_rule{"返済", row_reason::margin},
    word_rule{"現引", row_reason::margin},    word_rule{"現渡", row_reason::margin},
    word_rule{"品受", row_reason::margin},    word_rule{"品渡", row_reason::margin},
    word_rule{"入庫", row_reason::transfer},  word_rule{"出庫", row_reason::transfer},
    word_rule{"移管", row_reason::transfer},  word_rule{"配当", row_reason::dividend_in_trades},
    word_rule{"分配金", row_reason::fund},    word_rule{"入金", row_reason::cash_line},
    word_rule{"出金", row_reason::cash_line}, word_rule{"振替", row_reason::cash_line},
    word_rule{"利金", row_reason::cash_line}, word_rule{"利息", row_reason::cash_line},
    word_rule{"投信", row_reason::fund},      word_rule{"投資信託", row_reason::fund},
    word_rule{"ファンド", row_reason::fund},  word_rule{"累投", row_reason::fund},
    word_rule{"MRF", row_reason::fund},       word_rule{"債", row_reason::bond},
    word_rule{"外国", row_reason::foreign},   word_rule{"米国", row_reason::foreign},
    word_rule{"外貨", row_reason::foreign},
};

} // namespace

row_kind kind_of_row(std::string_view words) {
    // The table's order decides, not the place in the text: 信用返済売 stops at 信用 as margin and never
    // reaches the test for 売. The side returned here is only the default, so it means something
    // only when skipped is none.
    for (const auto& rule : rules)
        if (words.find(rule.word) != std::string_view::npos) return {rule.skipped};
    const bool buy = words.find("買") != std::string_view::npos;
    const bool sell = words.find("売") != std::string_view::npos;
    // Equal when neither word is there or both are; either way the side is not settled, and the
    // row is skipped.
    if (buy == sell) return {row_reason::not_a_trade};
    return {row_reason::none, buy ? import_side::buy : import_side::sell};
}

} // namespace torumea
