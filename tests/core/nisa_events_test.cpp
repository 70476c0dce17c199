// The NISA room's events from the journal's rows: the new NISA's accounts only, at book value,
// a sale freeing the book value of the shares it sold.
#include "core/tax/nisa_events.h"

#include "tests/core/holding_rows.h"

#include <gtest/gtest.h>

#include <vector>

namespace torumea {
namespace {

using namespace test_rows;

constexpr std::int64_t taxable = 1, growth = 2, tsumitate = 3, old = 4;

const std::vector<account> accounts{
    {taxable, "SBI 特定", "SBI証券", account_kind::specified_withheld, false, false},
    {growth, "SBI 成長", "SBI証券", account_kind::nisa_growth, false, false},
    {tsumitate, "SBI つみたて", "SBI証券", account_kind::nisa_tsumitate, false, false},
    {old, "旧NISA", "SBI証券", account_kind::old_nisa, false, false}};

journal_row in(std::int64_t account, journal_row row) {
    row.account = account;
    return row;
}

void expect_events(const std::vector<nisa_event>& got, const std::vector<nisa_event>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_TRUE(got[i].date == want[i].date) << i;
        EXPECT_EQ(got[i].growth, want[i].growth) << i;
        EXPECT_EQ(got[i].sale, want[i].sale) << i;
        EXPECT_EQ(got[i].book_value, want[i].book_value) << i;
    }
}

// Fees left out; a sale of part frees its share of the book value, the last sale the rest.
TEST(NisaEvents, BuysAtPriceTimesSharesAndSalesAtTheirShareOfTheBook) {
    const std::vector<journal_row> rows{
        in(growth, buy(1, day(2025, 3, 3), "7203", 100, 1500, 275, 27)),
        in(growth, buy(2, day(2025, 4, 1), "7203", 200, 1420, 385, 38)),
        in(growth, sell(3, day(2025, 5, 7), "7203", 100, 1700)),
        in(tsumitate, buy(4, day(2025, 5, 7), "1306", 10, 2500, 0, 0)),
        in(growth, sell(5, day(2025, 6, 2), "7203", 200, 1800)),
    };
    expect_events(nisa_events_of(rows, accounts), {{day(2025, 3, 3), true, false, 150000},
                                                   {day(2025, 4, 1), true, false, 284000},
                                                   {day(2025, 5, 7), false, false, 25000},
                                                   {day(2025, 5, 7), true, true, 144666},
                                                   {day(2025, 6, 2), true, true, 289334}});
}

// Rows in no account, in a taxable or an old NISA account, and undone rows count for nothing;
// the events come in trade-date order, a date's buys before its sales.
TEST(NisaEvents, OnlyTheNewNisasRowsInEffectInDateOrder) {
    const std::vector<journal_row> rows{
        buy(1, day(2025, 1, 6), "7203", 100, 1500, 0, 0),
        in(taxable, buy(2, day(2025, 1, 6), "7203", 100, 1500, 0, 0)),
        in(old, buy(3, day(2023, 1, 6), "6758", 100, 3000, 0, 0)),
        in(growth, sell(4, day(2025, 2, 3), "8306", 100, 1200)),
        in(growth, buy(5, day(2025, 2, 3), "8306", 100, 1100, 0, 0)),
        in(growth, buy(6, day(2025, 1, 10), "9984", 100, 9000, 0, 0)),
        undo(7, 6),
    };
    expect_events(nisa_events_of(rows, accounts),
                  {{day(2025, 2, 3), true, false, 110000}, {day(2025, 2, 3), true, true, 110000}});
}

// A sale beyond the shares held frees what was held; a split keeps the book value.
TEST(NisaEvents, ASplitKeepsTheBookAndASaleFreesNoMoreThanWasHeld) {
    const std::vector<journal_row> rows{
        in(growth, buy(1, day(2025, 1, 6), "7203", 100, 3000, 0, 0)),
        split(2, day(2025, 3, 1), "7203", 3, 1),
        in(growth, sell(3, day(2025, 4, 1), "7203", 150, 1100)),
        in(growth, sell(4, day(2025, 5, 1), "7203", 500, 1100)),
    };
    expect_events(nisa_events_of(rows, accounts), {{day(2025, 1, 6), true, false, 300000},
                                                   {day(2025, 4, 1), true, true, 150000},
                                                   {day(2025, 5, 1), true, true, 150000}});
}

// With the room: what a year of buys leaves and a sale frees from the next year.
TEST(NisaEvents, FeedTheYearsRoom) {
    const std::vector<journal_row> rows{
        in(growth, buy(1, day(2025, 1, 6), "7203", 1000, 2000, 0, 0)),
        in(growth, sell(2, day(2025, 9, 1), "7203", 500, 2500)),
        in(tsumitate, buy(3, day(2026, 1, 6), "1306", 100, 3000, 0, 0)),
    };
    const std::vector<nisa_event> events = nisa_events_of(rows, accounts);
    const nisa_room in_2025 = nisa_room_in(std::chrono::year{2025}, events);
    EXPECT_EQ(in_2025.growth_used, 2000000);
    EXPECT_EQ(in_2025.growth_left, 400000);
    EXPECT_EQ(in_2025.freed_next_year, 1000000);
    const nisa_room in_2026 = nisa_room_in(std::chrono::year{2026}, events);
    EXPECT_EQ(in_2026.lifetime_used, 1300000);
    EXPECT_EQ(in_2026.growth_lifetime_used, 1000000);
    EXPECT_EQ(in_2026.tsumitate_used, 300000);
    EXPECT_EQ(in_2026.growth_left, 2400000);
}

} // namespace
} // namespace torumea
