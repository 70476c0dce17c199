// Today's date by the local clock, which the windows date a posting by unless told otherwise.
#pragma once

#include <chrono>

namespace torumea {

std::chrono::year_month_day today();

// While one lives, today() is the day it was given: for tests, which must not depend on the
// day they run. The program never makes one.
class fixed_today {
public:
    explicit fixed_today(std::chrono::year_month_day);
    ~fixed_today();
    fixed_today(const fixed_today&) = delete;
    fixed_today& operator=(const fixed_today&) = delete;

private:
    std::chrono::year_month_day before_;
};

} // namespace torumea
