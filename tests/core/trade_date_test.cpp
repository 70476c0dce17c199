// A typed trade date against today: closed days refused for trades only, no date after today.
#include "core/market/trade_date.h"

#include "core/numbers/numbers.h"

#include <gtest/gtest.h>

namespace torumea {
namespace {

using namespace std::chrono;

TEST(TradeDate, Checks) {
    const struct {
        year_month_day date, today;
        date_rule rule;
        date_refusal refusal;
        year_month_day next;
    } cases[] = {
        {2026y / 12 / 21, 2026y / 12 / 21, date_rule::business_days, date_refusal::none, {}},
        {2026y / 12 / 18, 2026y / 12 / 21, date_rule::business_days, date_refusal::none, {}},
        // A day after today, whatever the calendar says of it.
        {2026y / 12 / 22, 2026y / 12 / 21, date_rule::business_days, date_refusal::after_today, {}},
        {2026y / 12 / 29, 2026y / 12 / 21, date_rule::any_day, date_refusal::after_today, {}},
        {2027y / 1 / 1, 2026y / 12 / 21, date_rule::business_days, date_refusal::after_today, {}},
        // Closed days, named with the day the exchange opens again, even when that is after
        // today.
        {2026y / 12 / 19, 2026y / 12 / 21, date_rule::business_days, date_refusal::closed,
         2026y / 12 / 21},
        {2025y / 12 / 31, 2026y / 12 / 21, date_rule::business_days, date_refusal::closed,
         2026y / 1 / 5},
        {2026y / 12 / 26, 2026y / 12 / 26, date_rule::business_days, date_refusal::closed,
         2026y / 12 / 28},
        // A cash move on a closed day.
        {2026y / 12 / 26, 2026y / 12 / 26, date_rule::any_day, date_refusal::none, {}},
        {2026y / 1 / 1, 2026y / 12 / 21, date_rule::any_day, date_refusal::none, {}},
    };
    for (const auto& c : cases) {
        const date_check check = check_trade_date(c.date, c.today, c.rule);
        EXPECT_EQ(check.refusal, c.refusal)
            << int(c.date.year()) << unsigned(c.date.month()) << unsigned(c.date.day());
        EXPECT_EQ(check.next_business_day, c.next);
    }
}

TEST(TradeDate, DefaultIsTheLastBusinessDayForATrade) {
    EXPECT_EQ(default_trade_date(2026y / 12 / 21, date_rule::business_days), 2026y / 12 / 21);
    EXPECT_EQ(default_trade_date(2026y / 12 / 27, date_rule::business_days), 2026y / 12 / 25);
    EXPECT_EQ(default_trade_date(2027y / 1 / 3, date_rule::business_days), 2026y / 12 / 30);
    EXPECT_EQ(default_trade_date(2026y / 5 / 5, date_rule::business_days), 2026y / 5 / 1);
    EXPECT_EQ(default_trade_date(2026y / 12 / 27, date_rule::any_day), 2026y / 12 / 27);
}

TEST(TradeDate, NoSuchDate) {
    EXPECT_THROW(check_trade_date(2026y / 2 / 30, 2026y / 12 / 21, date_rule::any_day), calc_error);
    EXPECT_THROW(check_trade_date(2026y / 2 / 1, 2026y / 2 / 30, date_rule::business_days),
                 calc_error);
}

} // namespace
} // namespace torumea
