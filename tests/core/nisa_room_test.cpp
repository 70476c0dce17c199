// The NISA room of a year: each 枠's yearly room, the lifetime limit, sales freeing room from
// the next year, and the check a buy meets.
#include "core/tax/nisa_room.h"

#include "core/numbers/numbers.h"

#include <gtest/gtest.h>

#include <vector>

namespace torumea {
namespace {

using namespace std::chrono;

nisa_event buy(int y, bool growth, std::int64_t value, unsigned month = 1) {
    return {year{y} / month / 10, growth, false, value};
}

nisa_event sale(int y, bool growth, std::int64_t value, unsigned month = 6) {
    return {year{y} / month / 10, growth, true, value};
}

void expect_room(const nisa_room& got, const nisa_room& want) {
    EXPECT_EQ(got.growth_used, want.growth_used);
    EXPECT_EQ(got.tsumitate_used, want.tsumitate_used);
    EXPECT_EQ(got.lifetime_used, want.lifetime_used);
    EXPECT_EQ(got.growth_lifetime_used, want.growth_lifetime_used);
    EXPECT_EQ(got.growth_left, want.growth_left);
    EXPECT_EQ(got.tsumitate_left, want.tsumitate_left);
    EXPECT_EQ(got.freed_next_year, want.freed_next_year);
}

TEST(NisaRoom, AYearBoughtUpToBothLimitsRefusesTheNextYen) {
    std::vector<nisa_event> events = {buy(2024, true, 1000000, 1), buy(2024, true, 1400000, 6)};
    for (unsigned month = 1; month <= 12; ++month)
        events.push_back(buy(2024, false, 100000, month));
    const nisa_room room = nisa_room_in(year{2024}, events);
    expect_room(room, {2400000, 1200000, 3600000, 2400000, 0, 0, 0});
    const nisa_buy_check growth = check_nisa_buy(room, true, 1);
    EXPECT_FALSE(growth.fits);
    EXPECT_EQ(growth.left, 0);
    EXPECT_EQ(growth.limit, nisa_limit::per_year);
    EXPECT_FALSE(check_nisa_buy(room, false, 1).fits);
    EXPECT_TRUE(check_nisa_buy(room, true, 0).fits);
    // Each year has its own yearly room; the lifetime room keeps what was bought.
    expect_room(nisa_room_in(year{2025}, events), {0, 0, 3600000, 2400000, 2400000, 1200000, 0});
}

TEST(NisaRoom, PartOfTheRoomLeftAndABuyBeyondIt) {
    const std::vector<nisa_event> events = {buy(2025, true, 2150000), buy(2025, false, 700000)};
    const nisa_room room = nisa_room_in(year{2025}, events);
    expect_room(room, {2150000, 700000, 2850000, 2150000, 250000, 500000, 0});
    EXPECT_TRUE(check_nisa_buy(room, true, 250000).fits);
    const nisa_buy_check beyond = check_nisa_buy(room, true, 300000);
    EXPECT_FALSE(beyond.fits);
    EXPECT_EQ(beyond.left, 250000);
    EXPECT_EQ(beyond.limit, nisa_limit::per_year);
    EXPECT_FALSE(check_nisa_buy(room, false, -1).fits);
}

// 2,400,000 成長 and 1,200,000 つみたて every year from 2024 to 2028: 12,000,000 and 18,000,000.
std::vector<nisa_event> five_full_years() {
    std::vector<nisa_event> events;
    for (int y = 2024; y <= 2028; ++y) {
        events.push_back(buy(y, true, 2400000));
        events.push_back(buy(y, false, 1200000));
    }
    return events;
}

TEST(NisaRoom, TheLifetimeLimitsBindOnceReached) {
    std::vector<nisa_event> events = five_full_years();
    const nisa_room full = nisa_room_in(year{2029}, events);
    expect_room(full, {0, 0, 18000000, 12000000, 0, 0, 0});
    EXPECT_EQ(check_nisa_buy(full, true, 1).limit, nisa_limit::growth_lifetime);
    EXPECT_EQ(check_nisa_buy(full, false, 1).limit, nisa_limit::lifetime);

    // つみたて alone up to the lifetime limit: 成長 is then bound by it too.
    events.clear();
    for (int y = 2024; y <= 2038; ++y) events.push_back(buy(y, false, 1200000));
    const nisa_room tsumitate = nisa_room_in(year{2038}, events);
    EXPECT_EQ(tsumitate.lifetime_used, 18000000);
    EXPECT_EQ(tsumitate.growth_left, 0);
    EXPECT_EQ(check_nisa_buy(tsumitate, true, 1).limit, nisa_limit::lifetime);
    // A year before the last: 16,800,000 held leaves 1,200,000 of lifetime room for 成長.
    const nisa_room before = nisa_room_in(year{2037}, events);
    EXPECT_EQ(before.growth_left, 1200000);
    EXPECT_EQ(before.tsumitate_left, 0); // its own year's 1,200,000 is bought
}

TEST(NisaRoom, ASaleFreesItsBookValueFromTheNextYear) {
    std::vector<nisa_event> events = five_full_years();
    events.push_back(sale(2028, true, 1000000, 9));
    events.push_back(sale(2028, false, 300000, 10));
    // In the year of the sale the book value is still held.
    expect_room(nisa_room_in(year{2028}, events),
                {2400000, 1200000, 18000000, 12000000, 0, 0, 1300000});
    // From 1 January the lifetime room comes back: 1,000,000 of it 成長.
    const nisa_room next = nisa_room_in(year{2029}, events);
    expect_room(next, {0, 0, 16700000, 11000000, 1000000, 1200000, 0});
    EXPECT_EQ(check_nisa_buy(next, true, 1000001).limit, nisa_limit::growth_lifetime);
    // Sold within the year of its buy, the annual room stays used.
    const std::vector<nisa_event> same_year = {buy(2025, true, 2400000, 2),
                                               sale(2025, true, 2400000, 3)};
    EXPECT_EQ(nisa_room_in(year{2025}, same_year).growth_left, 0);
    EXPECT_EQ(nisa_room_in(year{2026}, same_year).growth_left, 2400000);
}

TEST(NisaRoom, LaterEventsCountForNothingAndBefore2024NothingMayBeBought) {
    const std::vector<nisa_event> events = {buy(2025, true, 500000), buy(2026, true, 900000)};
    expect_room(nisa_room_in(year{2025}, events), {500000, 0, 500000, 500000, 1900000, 1200000, 0});
    expect_room(nisa_room_in(year{2023}, events), {0, 0, 0, 0, 0, 0, 0});
    expect_room(nisa_room_in(year{2024}, {}), {0, 0, 0, 0, 2400000, 1200000, 0});
}

TEST(NisaRoom, BadEventsAreRefusedOrHeldAtZero) {
    const std::vector<nisa_event> negative = {buy(2025, true, -1)};
    EXPECT_THROW(nisa_room_in(year{2025}, negative), calc_error);
    const std::vector<nisa_event> huge = {buy(2025, true, INT64_MAX), buy(2025, true, 1)};
    EXPECT_THROW(nisa_room_in(year{2025}, huge), calc_error);
    // A sale of more than was ever bought frees no more than that.
    const std::vector<nisa_event> oversold = {buy(2024, true, 100000), sale(2024, true, 900000)};
    expect_room(nisa_room_in(year{2025}, oversold), {0, 0, 0, 0, 2400000, 1200000, 0});
}

} // namespace
} // namespace torumea
