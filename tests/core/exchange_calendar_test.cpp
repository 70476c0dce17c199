// Business days and settlement dates against the real calendars.
#include "core/market/exchange_calendar.h"

#include "core/numbers/numbers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace torumea {
namespace {

using namespace std::chrono;

// Every national holiday, 振替休日 and 国民の休日 of the year, as the Cabinet Office lists them.
const std::map<int, std::vector<std::pair<unsigned, unsigned>>> holidays = {
    {2018,
     {{1, 1},  {1, 8},  {2, 11}, {2, 12}, {3, 21}, {4, 29}, {4, 30}, {5, 3},   {5, 4},   {5, 5},
      {7, 16}, {8, 11}, {9, 17}, {9, 23}, {9, 24}, {10, 8}, {11, 3}, {11, 23}, {12, 23}, {12, 24}}},
    {2019, {{1, 1},  {1, 14},  {2, 11},  {3, 21}, {4, 29}, {4, 30}, {5, 1},  {5, 2},
            {5, 3},  {5, 4},   {5, 5},   {5, 6},  {7, 15}, {8, 11}, {8, 12}, {9, 16},
            {9, 23}, {10, 14}, {10, 22}, {11, 3}, {11, 4}, {11, 23}}},
    {2020,
     {{1, 1},
      {1, 13},
      {2, 11},
      {2, 23},
      {2, 24},
      {3, 20},
      {4, 29},
      {5, 3},
      {5, 4},
      {5, 5},
      {5, 6},
      {7, 23},
      {7, 24},
      {8, 10},
      {9, 21},
      {9, 22},
      {11, 3},
      {11, 23}}},
    {2021,
     {{1, 1},
      {1, 11},
      {2, 11},
      {2, 23},
      {3, 20},
      {4, 29},
      {5, 3},
      {5, 4},
      {5, 5},
      {7, 22},
      {7, 23},
      {8, 8},
      {8, 9},
      {9, 20},
      {9, 23},
      {11, 3},
      {11, 23}}},
    {2022,
     {{1, 1},
      {1, 10},
      {2, 11},
      {2, 23},
      {3, 21},
      {4, 29},
      {5, 3},
      {5, 4},
      {5, 5},
      {7, 18},
      {8, 11},
      {9, 19},
      {9, 23},
      {10, 10},
      {11, 3},
      {11, 23}}},
    {2023,
     {{1, 1},
      {1, 2},
      {1, 9},
      {2, 11},
      {2, 23},
      {3, 21},
      {4, 29},
      {5, 3},
      {5, 4},
      {5, 5},
      {7, 17},
      {8, 11},
      {9, 18},
      {9, 23},
      {10, 9},
      {11, 3},
      {11, 23}}},
    {2024, {{1, 1},  {1, 8},  {2, 11}, {2, 12},  {2, 23}, {3, 20}, {4, 29},
            {5, 3},  {5, 4},  {5, 5},  {5, 6},   {7, 15}, {8, 11}, {8, 12},
            {9, 16}, {9, 22}, {9, 23}, {10, 14}, {11, 3}, {11, 4}, {11, 23}}},
    {2025,
     {{1, 1},
      {1, 13},
      {2, 11},
      {2, 23},
      {2, 24},
      {3, 20},
      {4, 29},
      {5, 3},
      {5, 4},
      {5, 5},
      {5, 6},
      {7, 21},
      {8, 11},
      {9, 15},
      {9, 23},
      {10, 13},
      {11, 3},
      {11, 23},
      {11, 24}}},
    {2026,
     {{1, 1},
      {1, 12},
      {2, 11},
      {2, 23},
      {3, 20},
      {4, 29},
      {5, 3},
      {5, 4},
      {5, 5},
      {5, 6},
      {7, 20},
      {8, 11},
      {9, 21},
      {9, 22},
      {9, 23},
      {10, 12},
      {11, 3},
      {11, 23}}},
    {2027,
     {{1, 1},
      {1, 11},
      {2, 11},
      {2, 23},
      {3, 21},
      {3, 22},
      {4, 29},
      {5, 3},
      {5, 4},
      {5, 5},
      {7, 19},
      {8, 11},
      {9, 20},
      {9, 23},
      {10, 11},
      {11, 3},
      {11, 23}}},
};

std::string text(year_month_day d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", int(d.year()), unsigned(d.month()),
                  unsigned(d.day()));
    return buf;
}

class ExchangeCalendarYear : public ::testing::TestWithParam<int> {};

TEST_P(ExchangeCalendarYear, EveryDayAsTheRealCalendar) {
    const int y = GetParam();
    std::set<std::pair<unsigned, unsigned>> off(holidays.at(y).begin(), holidays.at(y).end());
    for (sys_days d{year{y} / 1 / 1}; d < sys_days{year{y + 1} / 1 / 1}; d += days{1}) {
        const year_month_day ymd{d};
        const unsigned m = unsigned(ymd.month()), dd = unsigned(ymd.day());
        const weekday wd{d};
        const bool closed = wd == Saturday || wd == Sunday || off.contains({m, dd}) ||
                            (m == 12 && dd == 31) || (m == 1 && dd <= 3);
        EXPECT_EQ(is_business_day(ymd), !closed) << text(ymd);
    }
}

INSTANTIATE_TEST_SUITE_P(Years2018To2027, ExchangeCalendarYear, ::testing::Range(2018, 2028));

TEST(ExchangeCalendar, HolidaysOfEarlierLaws) {
    const struct {
        year_month_day date;
        bool business;
    } cases[] = {
        {2015y / 9 / 22, false},  // 国民の休日 between 敬老の日 and 秋分の日
        {2009y / 9 / 22, false},  // the same
        {2007y / 5 / 4, false},   // みどりの日
        {2006y / 5 / 4, false},   // 国民の休日 before it
        {2008y / 5 / 6, false},   // 振替休日 two days after the Sunday
        {2007y / 12 / 24, false}, // 振替休日 for 天皇誕生日
        {2002y / 7 / 19, true},   // 海の日 fixed on the 20th, a Saturday
        {2002y / 7 / 22, true},
        {2002y / 9 / 16, false}, // 敬老の日 on Sunday the 15th, substituted
        {2001y / 9 / 17, true},  // third Monday, but 敬老の日 was still fixed
        {2004y / 9 / 20, false}, // third Monday
        {2004y / 9 / 15, true},
        {1999y / 10 / 11, false}, // 体育の日 on Sunday the 10th, substituted
        {1999y / 1 / 15, false},  // 成人の日 fixed
        {2000y / 1 / 10, false},  // second Monday
        {2016y / 8 / 11, false},  // 山の日, from 2016
        {2015y / 8 / 11, true},
        {1989y / 2 / 24, false}, // one-off days
        {1990y / 11 / 12, false},
        {1993y / 6 / 9, false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_business_day(c.date), c.business) << text(c.date);
}

TEST(ExchangeCalendar, Settlement) {
    const struct {
        year_month_day trade, settled;
    } cases[] = {
        // The move to T+2: both settle on the 18th.
        {2019y / 7 / 11, 2019y / 7 / 17},
        {2019y / 7 / 12, 2019y / 7 / 18},
        {2019y / 7 / 16, 2019y / 7 / 18},
        {2019y / 7 / 17, 2019y / 7 / 19},
        // Year end.
        {2018y / 12 / 27, 2019y / 1 / 7},
        {2018y / 12 / 28, 2019y / 1 / 8},
        {2024y / 12 / 27, 2025y / 1 / 6},
        {2024y / 12 / 30, 2025y / 1 / 7},
        {2025y / 12 / 29, 2026y / 1 / 5},
        {2025y / 12 / 30, 2026y / 1 / 6},
        // Golden Week.
        {2019y / 4 / 25, 2019y / 5 / 8},
        {2019y / 4 / 26, 2019y / 5 / 9},
        {2025y / 5 / 1, 2025y / 5 / 7},
        {2025y / 5 / 2, 2025y / 5 / 8},
        {2025y / 5 / 3, 2025y / 5 / 8}, // a trade date off the calendar counts from after it
        {2026y / 4 / 30, 2026y / 5 / 7},
        // The Olympic moves and a silver week.
        {2020y / 7 / 22, 2020y / 7 / 28},
        {2021y / 8 / 6, 2021y / 8 / 11},
        {2026y / 9 / 18, 2026y / 9 / 25},
        // An ordinary week.
        {2026y / 12 / 14, 2026y / 12 / 16},
        {2026y / 12 / 17, 2026y / 12 / 21},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(settlement_date(c.trade)), text(c.settled)) << text(c.trade);
}

// The business day a closed day falls back to, and the one it is refused with.
TEST(ExchangeCalendar, BusinessDaysAroundClosedOnes) {
    const struct {
        year_month_day date, on_or_before, next;
    } cases[] = {
        {2026y / 12 / 21, 2026y / 12 / 21, 2026y / 12 / 22}, // an ordinary Monday
        {2026y / 12 / 26, 2026y / 12 / 25, 2026y / 12 / 28}, // a weekend
        {2026y / 12 / 27, 2026y / 12 / 25, 2026y / 12 / 28},
        // The year-end closure: 30 December is the last trading day, 4 January the first.
        {2026y / 12 / 30, 2026y / 12 / 30, 2027y / 1 / 4},
        {2026y / 12 / 31, 2026y / 12 / 30, 2027y / 1 / 4},
        {2027y / 1 / 1, 2026y / 12 / 30, 2027y / 1 / 4},
        {2027y / 1 / 3, 2026y / 12 / 30, 2027y / 1 / 4},
        {2027y / 1 / 4, 2027y / 1 / 4, 2027y / 1 / 5},
        // A closure that runs into a weekend and a holiday: 2022/12/30 is a Friday, 2023/1/2
        // a 振替休日.
        {2022y / 12 / 31, 2022y / 12 / 30, 2023y / 1 / 4},
        {2023y / 1 / 2, 2022y / 12 / 30, 2023y / 1 / 4},
        // Golden Week of 2026 and the silver week of 国民の休日.
        {2026y / 5 / 4, 2026y / 5 / 1, 2026y / 5 / 7},
        {2026y / 5 / 6, 2026y / 5 / 1, 2026y / 5 / 7},
        {2026y / 9 / 22, 2026y / 9 / 18, 2026y / 9 / 24},
        // A 振替休日 after 天皇誕生日 on a Sunday.
        {2025y / 2 / 24, 2025y / 2 / 21, 2025y / 2 / 25},
        // The month's and the year's end as an ordinary day's neighbour.
        {2025y / 2 / 28, 2025y / 2 / 28, 2025y / 3 / 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text(business_day_on_or_before(c.date)), text(c.on_or_before)) << text(c.date);
        EXPECT_EQ(text(next_business_day(c.date)), text(c.next)) << text(c.date);
    }
}

TEST(ExchangeCalendar, NoSuchDate) {
    EXPECT_THROW(is_business_day(2025y / 2 / 29), calc_error);
    EXPECT_THROW(settlement_date(2025y / 13 / 1), calc_error);
    EXPECT_THROW(business_day_on_or_before(2025y / 4 / 31), calc_error);
    EXPECT_THROW(next_business_day(2025y / 0 / 1), calc_error);
}

} // namespace
} // namespace torumea
