/*
 * Sorts the wording of an account into a kind by searching it for Japanese key words, then maps
 * that kind to an account kind. The first match decides, so the order of the tests is part of the
 * rule. Kinds that leave the account open map to no value.
 */
#include "core/import/account_marks.h"

#include "core/import/field_forms.h"

namespace torumea {

namespace {

bool has(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

} // namespace

mark_kind kind_of_mark(std::string_view mark, std::string_view withholding,
                       std::chrono::year_month_day trade_date) {
    using namespace std::chrono;
    mark = trimmed_field(mark);
    withholding = trimmed_field(withholding);
    // Must come before the NISA test, which a mark such as ジュニアNISA would also pass.
    if (has(mark, "ジュニア")) return mark_kind::unknown;
    if (has(mark, "NISA") || has(mark, "ＮＩＳＡ") || has(mark, "投資枠")) {
        const bool old = has(mark, "旧");
        const bool tsumitate = has(mark, "つ") || has(mark, "積立");
        if (old) return tsumitate ? mark_kind::old_tsumitate : mark_kind::old_nisa;
        if (has(mark, "成")) return mark_kind::nisa_growth;
        if (tsumitate) return mark_kind::nisa_tsumitate;
        // The date decides only when the mark names no type: a plain NISA mark is old_nisa on
        // 2023-12-29 and nisa_growth on 2024-01-04.
        return trade_date < 2024y / January / 1 ? mark_kind::old_nisa : mark_kind::nisa_growth;
    }
    if (has(mark, "特定")) {
        if (has(mark, "源泉徴収あり") || has(mark, "源泉あり"))
            return mark_kind::specified_withheld;
        if (has(mark, "源泉徴収なし") || has(mark, "源泉なし")) return mark_kind::specified;
        // Reached only when the mark itself does not settle withholding. なし is looked for before
        // 源泉 because 源泉徴収なし contains both.
        if (has(withholding, "なし") || has(withholding, "申告")) return mark_kind::specified;
        if (has(withholding, "源泉")) return mark_kind::specified_withheld;
        return mark_kind::specified_ask;
    }
    if (has(mark, "一般")) return mark_kind::general;
    return mark_kind::unknown;
}

std::optional<account_kind> account_kind_of(mark_kind kind) {
    switch (kind) {
    case mark_kind::specified_withheld:
        return account_kind::specified_withheld;
    case mark_kind::specified:
        return account_kind::specified;
    case mark_kind::general:
        return account_kind::general;
    case mark_kind::nisa_growth:
        return account_kind::nisa_growth;
    case mark_kind::nisa_tsumitate:
        return account_kind::nisa_tsumitate;
    case mark_kind::old_nisa:
        return account_kind::old_nisa;
    case mark_kind::old_tsumitate:
        return account_kind::old_tsumitate;
    case mark_kind::specified_ask:
    case mark_kind::unknown:
        break;
    }
    return std::nullopt;
}

} // namespace torumea
