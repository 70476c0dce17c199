// The exchange's business days and the settlement date (受渡日) of a trade.
#pragma once

#include <chrono>

namespace torumea {

// Not a Saturday or Sunday, not 31 December to 3 January, not a national holiday of Japan
// (fixed days, the Monday holidays, the equinox days, 振替休日, 国民の休日 and the one-off
// days and moves the holiday law made). calc_error for a date that does not exist.
bool is_business_day(std::chrono::year_month_day);

// The second business day after the trade date; the third for trades before 16 July 2019,
// when the exchange moved to T+2. calc_error for a date that does not exist.
std::chrono::year_month_day settlement_date(std::chrono::year_month_day trade_date);

// The date itself on a business day, else the last business day before it. calc_error for a
// date that does not exist.
std::chrono::year_month_day business_day_on_or_before(std::chrono::year_month_day);

// The first business day after the date. calc_error for a date that does not exist.
std::chrono::year_month_day next_business_day(std::chrono::year_month_day);

} // namespace torumea
