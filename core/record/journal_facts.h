// The facts the journal keeps beside its rows, per security and per year, as plain values: what
// reads them needs no open journal.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace torumea {

// Facts kept per security in the journal's database, not in the ledger.
struct security_facts {
    std::string code, name;                   // name: the latest name used with the code
    std::optional<std::int64_t> todays_price; // the holdings window's box; empty: not typed
    bool topix500 = false;                    // finer price steps
    std::optional<std::chrono::year_month_day> todays_price_date; // the day it was typed
};

// The statement's boxes of one year, kept in the journal's database.
struct year_boxes {
    std::int64_t dividends = 0;    // 上場株式等の配当等 (申告分離課税)
    std::int64_t dividend_tax = 0; // tax withheld from them
    std::int64_t carried_3 = 0, carried_2 = 0,
                 carried_1 = 0; // losses carried in (3年前, 2年前, 前年)
};

} // namespace torumea
