/*
 * Refuses or accepts a date by two tests in a fixed order, and picks a starting date under the
 * same rule; the exchange calendar decides which days are open.
 */
#include "core/market/trade_date.h"

#include "core/market/exchange_calendar.h"
#include "core/numbers/numbers.h"

namespace torumea {

date_check check_trade_date(std::chrono::year_month_day date, std::chrono::year_month_day today,
                            date_rule rule) {
    if (!date.ok() || !today.ok()) throw calc_error("no such date");
    // Tested first, so a closed day after today is refused as after_today, with no next business
    // day given.
    if (date > today) return {date_refusal::after_today, {}};
    if (rule == date_rule::business_days && !is_business_day(date))
        return {date_refusal::closed, next_business_day(date)};
    return {};
}

std::chrono::year_month_day default_trade_date(std::chrono::year_month_day today, date_rule rule) {
    return rule == date_rule::business_days ? business_day_on_or_before(today) : today;
}

} // namespace torumea
