/*
 * Gives each reason for refusing a file or not taking a row its Japanese text, and tells which row
 * reasons count as broken. Row reasons are looked up by using the enumeration's value as an index,
 * so their table has to keep the enumeration's order, which is checked at compile time. File
 * refusals are found by a search instead, so their order is free. import_refused takes its message
 * from that same refusal table.
 */
#include "core/import/import_texts.h"

#include <array>
#include <string>
#include <utility>

namespace torumea {

namespace {

// The lookups go by position and do not read the reason field; it is there for
// in_enumeration_order to compare with the position.
struct reason_entry {
    row_reason reason;
    bool broken;
    std::string_view text;
};

// In the order of the enumeration.
constexpr std::array reasons{
    reason_entry{row_reason::none, false, ""},
    reason_entry{row_reason::margin, false, "信用取引は取り込みません"},
    reason_entry{row_reason::fund, false, "投資信託は取り込みません"},
    reason_entry{row_reason::bond, false, "債券は取り込みません"},
    reason_entry{row_reason::transfer, false, "入庫・出庫は取り込みません"},
    reason_entry{row_reason::cash_line, false, "入出金の行は取り込みません"},
    reason_entry{row_reason::dividend_in_trades, false,
                 "配当金は税額の内訳がないため取り込みません（配当金の画面で入力してください）"},
    reason_entry{row_reason::foreign, false, "外国株式・外貨建ての行は取り込みません"},
    reason_entry{row_reason::not_a_trade, false, "株式の買付・売付ではありません"},
    reason_entry{row_reason::field_count, true, "列の数が見出しと合いません"},
    reason_entry{row_reason::unclosed_quote, true, "引用符（\"）が閉じられていません"},
    reason_entry{row_reason::stray_quote, true, "引用符（\"）の位置が正しくありません"},
    reason_entry{row_reason::bad_date, true, "約定日（入金日）が読めません"},
    reason_entry{row_reason::bad_settlement_date, true, "受渡日が読めません"},
    reason_entry{row_reason::bad_code, true, "銘柄コードが読めません"},
    reason_entry{row_reason::bad_shares, true, "数量が読めません"},
    reason_entry{row_reason::bad_price, true, "単価が読めません"},
    reason_entry{row_reason::bad_amount, true, "受渡金額が読めません"},
    reason_entry{row_reason::bad_fees, true, "手数料・税額が読めません"},
    reason_entry{row_reason::fees_below_zero, true,
                 "受渡金額が約定代金と合いません（手数料が負になります）"},
    reason_entry{row_reason::too_large_figure, true, "金額が大きすぎます"},
};

constexpr bool in_enumeration_order() {
    for (std::size_t i = 0; i < reasons.size(); ++i)
        if (static_cast<std::size_t>(reasons[i].reason) != i) return false;
    return true;
}
// Stops the build when an entry is out of place or left out between others. The check walks the
// table, not the enumeration, so a reason added at the very end has to be given its entry by hand.
static_assert(in_enumeration_order());

// The size is written out, so a new refusal needs it raised together with its entry.
constexpr std::array<std::pair<file_refusal, std::string_view>, 6> refusals{{
    {file_refusal::too_large, "取引履歴の CSV としては大きすぎるファイルです"},
    {file_refusal::empty, "ファイルが空です"},
    {file_refusal::not_text, "テキストのファイル（CSV）ではありません"},
    {file_refusal::unknown_layout, "対応している証券会社の取引履歴・配当金の CSV ではありません"},
    {file_refusal::unreadable, "ファイルを読めません"},
    {file_refusal::no_decoder, "CP932（Shift_JIS）の文字コードを変換できません"},
}};

} // namespace

std::string_view refusal_text(file_refusal why) {
    for (const auto& [refusal, text] : refusals)
        if (refusal == why) return text;
    // Reached only by a value without an entry; each refusal declared now has one.
    return "";
}

std::string_view reason_text(row_reason reason) {
    // margin has the value 1 and so gets the second entry; at() throws std::out_of_range for a
    // value past the table.
    return reasons.at(static_cast<std::size_t>(reason)).text;
}

bool is_broken(row_reason reason) {
    return reasons.at(static_cast<std::size_t>(reason)).broken;
}

// The base is built before the member why, so the text is looked up from the parameter.
// runtime_error keeps its own copy of the string.
import_refused::import_refused(file_refusal why_refused)
    : std::runtime_error(std::string(refusal_text(why_refused))), why(why_refused) {}

} // namespace torumea
