// A dividend's figures: the 権利付最終日 of a 権利確定日, the shares held on it, a per-share figure
// typed with decimals, and what is withheld from the gross.
#include "core/market/dividend.h"

#include "core/numbers/numbers.h"
#include "tests/core/holding_rows.h"

#include <gtest/gtest.h>

namespace torumea {
namespace {

using namespace test_rows;

TEST(Dividend, TheLastCumDateIsTwoBusinessDaysBeforeThreeBeforeTheMoveToTPlusTwo) {
    const struct {
        std::chrono::year_month_day record, last_cum;
    } cases[] = {
        {day(2025, 3, 31), day(2025, 3, 27)},   // Monday: the Thursday before
        {day(2025, 9, 30), day(2025, 9, 26)},   // Tuesday: the Friday before
        {day(2026, 5, 7), day(2026, 4, 30)},    // after Golden Week
        {day(2019, 3, 29), day(2019, 3, 26)},   // T+3 then
        {day(2019, 7, 18), day(2019, 7, 16)},   // the first T+2 trade, after 海の日
        {day(2025, 12, 31), day(2025, 12, 26)}, // a closed record date: settled by the 30th
    };
    for (const auto& c : cases)
        EXPECT_EQ(last_cum_date(c.record), c.last_cum)
            << static_cast<int>(c.record.year()) << "/" << static_cast<unsigned>(c.record.month())
            << "/" << static_cast<unsigned>(c.record.day());
}

TEST(Dividend, TheGrossAndWhatIsWithheldEachTruncated) {
    // 300 × 32.50 = 9,750: 1,493.21 and 487.5 withheld.
    const dividend_figures taxed = dividend_of(300, 3250, false);
    EXPECT_EQ(taxed.gross, 9750);
    EXPECT_EQ(taxed.national, 1493);
    EXPECT_EQ(taxed.local, 487);
    EXPECT_EQ(taxed.net, 7770);
    // 150 × 12.25 = 1,837.5 → 1,837; nothing withheld in NISA.
    const dividend_figures nisa = dividend_of(150, 1225, true);
    EXPECT_EQ(nisa.gross, 1837);
    EXPECT_EQ(nisa.national + nisa.local, 0);
    EXPECT_EQ(nisa.net, 1837);
    // As the notice states it.
    EXPECT_EQ(dividend_with(9750, 1490, 480).net, 7780);
    EXPECT_THROW(dividend_with(100, 90, 20), calc_error);
    EXPECT_THROW(dividend_of(-1, 100, false), calc_error);
}

TEST(Dividend, APerShareFigureTypedWithUpToTwoDecimals) {
    const struct {
        const char* typed;
        std::optional<std::int64_t> hundredths;
    } cases[] = {
        {"32.5", 3250},       {"32.50", 3250},      {"40", 4000},          {"0.25", 25},
        {".5", 50},           {"１２．２５", 1225}, {"1,200", 120000},     {"32.505", std::nullopt},
        {"0", std::nullopt},  {"-5", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt},
        {"3.x", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(typed_per_share(c.typed), c.hundredths) << c.typed;
}

TEST(Dividend, TheSharesHeldAtTheEndOfTheLastCumDate) {
    std::vector<journal_row> rows = {buy(1, day(2025, 3, 3), "7203", 100, 2500, 0, 0),
                                     buy(2, day(2025, 3, 27), "7203", 200, 2500, 0, 0),
                                     sell(3, day(2025, 3, 28), "7203", 300),
                                     buy(4, day(2025, 3, 3), "6758", 50, 3000, 0, 0)};
    EXPECT_EQ(shares_held_on(rows, "7203", day(2025, 3, 27)), 300);
    EXPECT_EQ(shares_held_on(rows, "7203", day(2025, 3, 26)), 100);
    EXPECT_EQ(shares_held_on(rows, "7203", day(2025, 3, 28)), 0);
    EXPECT_EQ(shares_held_on(rows, "9984", day(2025, 3, 28)), 0);
    rows[1].account = 2;
    EXPECT_EQ(shares_held_on(rows, "7203", day(2025, 3, 27), 2), 200);
}

} // namespace
} // namespace torumea
