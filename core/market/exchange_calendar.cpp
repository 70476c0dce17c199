#include "core/market/exchange_calendar.h"

#include "core/numbers/numbers.h"

namespace torumea {
namespace {

using namespace std::chrono;

// Day of the month of an equinox by the standard approximation, valid 1980–2099 (the other
// base, with its leap-day correction counted from 1983, for 1900–1979); in millionths of a day
// so the sums stay exact.
unsigned equinox_day(int y, long long base_1980_2099, long long base_1900_1979) {
    const long long drift = 242194LL * (y - 1980);
    if (y < 1980) return unsigned((base_1900_1979 + drift - (y - 1983) / 4 * 1000000LL) / 1000000);
    return unsigned((base_1980_2099 + drift - (y - 1980) / 4 * 1000000LL) / 1000000);
}

unsigned vernal_equinox(int y) {
    return equinox_day(y, 20843100, 20835700);
}
unsigned autumnal_equinox(int y) {
    return equinox_day(y, 23248800, 23258800);
}

unsigned nth_monday(int y, unsigned m, unsigned n) {
    const year_month_day d{sys_days{year{y} / month{m} / Monday[n]}};
    return unsigned(d.day());
}

// A national holiday proper (国民の祝日), as the law stood in that year; the days the law adds
// around them (振替休日, 国民の休日) are worked out from these.
bool is_national_holiday(year_month_day d) {
    const int y = int(d.year());
    const unsigned m = unsigned(d.month()), day = unsigned(d.day());
    if (y < 1949) return false;
    switch (m) {
    case 1:
        return day == 1 || day == (y >= 2000 ? nth_monday(y, 1, 2) : 15u); // 成人の日
    case 2:
        if (y == 1989 && day == 24) return true;                     // 昭和天皇の大喪の礼
        return (y >= 1967 && day == 11) || (y >= 2020 && day == 23); // 建国記念の日, 天皇誕生日
    case 3:
        return day == vernal_equinox(y);
    case 4:
        if (y == 1959 && day == 10) return true; // 皇太子明仁親王の結婚の儀
        return day == 29;                        // 天皇誕生日, みどりの日, 昭和の日
    case 5:
        if (y == 2019 && day == 1) return true; // 天皇の即位の日
        return day == 3 || day == 5 || (y >= 2007 && day == 4);
    case 6:
        return y == 1993 && day == 9; // 皇太子徳仁親王の結婚の儀
    case 7:                           // 海の日, and the Olympic moves of 2020 and 2021
        if (y == 2020) return day == 23 || day == 24;
        if (y == 2021) return day == 22 || day == 23;
        if (y >= 2003) return day == nth_monday(y, 7, 3);
        return y >= 1996 && day == 20;
    case 8: // 山の日
        if (y == 2020) return day == 10;
        if (y == 2021) return day == 8;
        return y >= 2016 && day == 11;
    case 9: // 敬老の日, 秋分の日
        if (day == autumnal_equinox(y)) return true;
        if (y >= 2003) return day == nth_monday(y, 9, 3);
        return y >= 1966 && day == 15;
    case 10: // 体育の日, from 2020 スポーツの日 (moved to July in 2020 and 2021)
        if (y == 2019 && day == 22) return true; // 即位礼正殿の儀
        if (y == 2020 || y == 2021) return false;
        if (y >= 2000) return day == nth_monday(y, 10, 2);
        return y >= 1966 && day == 10;
    case 11:
        if (y == 1990 && day == 12) return true; // 即位礼正殿の儀
        return day == 3 || day == 23;
    case 12:
        return y >= 1989 && y <= 2018 && day == 23; // 天皇誕生日
    }
    return false;
}

bool is_holiday(sys_days d) {
    const year_month_day ymd{d};
    if (is_national_holiday(ymd)) return true;
    const weekday wd{d};
    const year_month_day law_2007{2007y / 1 / 1}, substitutes_from{1973y / 4 / 12};
    // 振替休日: the first day after a holiday on a Sunday that is not a holiday itself (before
    // 2007 only the Monday after).
    if (ymd >= law_2007) {
        for (sys_days back = d - days{1}; is_national_holiday(year_month_day{back});
             back -= days{1})
            if (weekday{back} == Sunday) return true;
    } else if (ymd >= substitutes_from && wd == Monday &&
               is_national_holiday(year_month_day{d - days{1}})) {
        return true;
    }
    // 国民の休日: a day between two holidays.
    const year_month_day citizens_from{1985y / 12 / 27};
    return ymd >= citizens_from && wd != Sunday &&
           is_national_holiday(year_month_day{d - days{1}}) &&
           is_national_holiday(year_month_day{d + days{1}});
}

sys_days checked(year_month_day d) {
    if (!d.ok()) throw calc_error("no such date");
    return sys_days{d};
}

bool is_business(sys_days d) {
    const weekday wd{d};
    if (wd == Saturday || wd == Sunday) return false;
    const year_month_day ymd{d};
    const unsigned m = unsigned(ymd.month()), day = unsigned(ymd.day());
    if ((m == 12 && day == 31) || (m == 1 && day <= 3)) return false;
    return !is_holiday(d);
}

} // namespace

bool is_business_day(std::chrono::year_month_day d) {
    return is_business(checked(d));
}

std::chrono::year_month_day settlement_date(std::chrono::year_month_day trade_date) {
    using namespace std::chrono;
    sys_days d = checked(trade_date);
    int to_go = trade_date < 2019y / July / 16 ? 3 : 2;
    while (to_go > 0) {
        d += days{1};
        if (is_business(d)) --to_go;
    }
    return year_month_day{d};
}

std::chrono::year_month_day business_day_on_or_before(std::chrono::year_month_day date) {
    using namespace std::chrono;
    sys_days d = checked(date);
    while (!is_business(d)) d -= days{1};
    return year_month_day{d};
}

std::chrono::year_month_day next_business_day(std::chrono::year_month_day date) {
    using namespace std::chrono;
    sys_days d = checked(date) + days{1};
    while (!is_business(d)) d += days{1};
    return year_month_day{d};
}

} // namespace torumea
