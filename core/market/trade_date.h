// A posting's trade date held against today: nothing is done after today, and a trade is made on a
// business day of the exchange only. A cash move may be dated on any day up to today: money is
// paid in and taken out on weekends and holidays too.
#pragma once

#include <chrono>

namespace torumea {

enum class date_rule { business_days, any_day };

enum class date_refusal { none, after_today, closed };

struct date_check {
    date_refusal refusal = date_refusal::none;
    // When closed: the first business day after the date.
    std::chrono::year_month_day next_business_day{};
};

// calc_error for a date or a today that does not exist.
date_check check_trade_date(std::chrono::year_month_day date, std::chrono::year_month_day today,
                            date_rule);

// The date a window starts from: today, or under business_days on a closed day the last
// business day before it.
std::chrono::year_month_day default_trade_date(std::chrono::year_month_day today, date_rule);

} // namespace torumea
