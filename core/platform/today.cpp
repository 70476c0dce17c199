/*
 * Gives the local calendar date, unless a fixed_today object has put a day in the shared
 * fixed_day, which then wins.
 */
#include "core/platform/today.h"

#include <ctime>

namespace torumea {

namespace {

// Not ok() while no day is fixed.
std::chrono::year_month_day fixed_day{};

} // namespace

std::chrono::year_month_day today() {
    if (fixed_day.ok()) return fixed_day;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    ::localtime_s(&local, &now);
#else
    ::localtime_r(&now, &local);
#endif
    // tm counts years from 1900 and months from 0, so 124, 0 and 15 become 15 January 2024.
    return std::chrono::year_month_day{std::chrono::year(local.tm_year + 1900),
                                       std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)),
                                       std::chrono::day(static_cast<unsigned>(local.tm_mday))};
}

fixed_today::fixed_today(std::chrono::year_month_day day) : before_(fixed_day) {
    fixed_day = day;
}

// Nested objects must end in reverse order, so that each puts back the day it found.
fixed_today::~fixed_today() {
    fixed_day = before_;
}

} // namespace torumea
