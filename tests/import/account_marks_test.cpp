// The account marks of the brokers' files and the kinds of account they stand for.
#include "core/import/account_marks.h"

#include <gtest/gtest.h>

namespace torumea {
namespace {

using namespace std::chrono;
using enum mark_kind;

// Checks two steps in turn: kind_of_mark turns an account mark, the withholding text beside it and
// a date into a mark_kind, and account_kind_of turns that into an account kind where one is
// settled. The table holds cases where the inputs compete. A mark that states the withholding
// itself beats the column, so 特定口座（源泉徴収なし） beside 源泉 is specified. A bare NISA goes by the date:
// old_nisa on 2023-12-29, nisa_growth on 2024-01-04.
TEST(ImportAccountMarks, EachMarkToItsKind) {
    const struct {
        const char* mark;
        const char* withholding;
        year_month_day date;
        mark_kind kind;
    } cases[] = {
        {"特定", "源泉", 2024y / 12 / 2, specified_withheld},
        {"特定", "申告", 2024y / 12 / 2, specified},
        {"特定", "", 2024y / 12 / 2, specified_ask},
        {"特定", "--", 2024y / 12 / 2, specified_ask},
        {"特定口座（源泉徴収あり）", "", 2024y / 12 / 2, specified_withheld},
        {"特定口座（源泉徴収なし）", "源泉", 2024y / 12 / 2, specified},
        {" 一般 ", "", 2024y / 12 / 2, general},
        {"NISA(成)", "非課税", 2024y / 12 / 2, nisa_growth},
        {"NISA成長投資枠", "", 2024y / 12 / 2, nisa_growth},
        {"成長投資枠", "", 2024y / 12 / 2, nisa_growth},
        {"NISA(つ)", "", 2024y / 12 / 2, nisa_tsumitate},
        {"NISAつみたて投資枠", "", 2024y / 12 / 2, nisa_tsumitate},
        {"NISA", "", 2024y / 1 / 4, nisa_growth},
        {"NISA", "", 2023y / 12 / 29, old_nisa},
        {"旧NISA", "", 2024y / 12 / 2, old_nisa},
        {"旧つみたてNISA", "", 2024y / 12 / 2, old_tsumitate},
        {"ジュニアNISA", "", 2023y / 12 / 1, unknown},
        {"", "", 2024y / 12 / 2, unknown},
        {"総合", "", 2024y / 12 / 2, unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kind_of_mark(c.mark, c.withholding, c.date), c.kind) << c.mark << c.withholding;
}

TEST(ImportAccountMarks, KnownKindsAreAccountKinds) {
    EXPECT_EQ(account_kind_of(specified_withheld), account_kind::specified_withheld);
    EXPECT_EQ(account_kind_of(specified), account_kind::specified);
    EXPECT_EQ(account_kind_of(general), account_kind::general);
    EXPECT_EQ(account_kind_of(nisa_growth), account_kind::nisa_growth);
    EXPECT_EQ(account_kind_of(nisa_tsumitate), account_kind::nisa_tsumitate);
    EXPECT_EQ(account_kind_of(old_nisa), account_kind::old_nisa);
    EXPECT_EQ(account_kind_of(old_tsumitate), account_kind::old_tsumitate);
    // specified_ask leaves the withholding open and unknown matches no kind, so neither may pass
    // for a real account kind; the empty result makes the caller deal with them.
    EXPECT_EQ(account_kind_of(specified_ask), std::nullopt);
    EXPECT_EQ(account_kind_of(unknown), std::nullopt);
}

} // namespace
} // namespace torumea
