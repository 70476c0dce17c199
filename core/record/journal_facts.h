// The facts the journal keeps beside its rows, per security and per year, as plain values: what
// reads them needs no open journal.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
    std::int64_t dividends = 0; // 上場株式等の配当等 received elsewhere (申告分離課税)
    std::int64_t dividend_tax = 0; // 所得税及び復興特別所得税 withheld from them
    std::int64_t carried_3 = 0, carried_2 = 0,
                 carried_1 = 0;          // losses carried in (3年前, 2年前, 前年)
    std::int64_t dividend_local_tax = 0; // 住民税 (配当割) withheld from the dividends
};

// What the user marked for a year's return, kept in the journal's database.
struct year_marks {
    bool filed = false; // 確定申告した: the year's loss (and what it carried) carries on
    // The withheld accounts declared (申告する); the rest are 申告不要. 0: the postings
    // without an account that were withheld.
    std::vector<std::int64_t> declared;
};

} // namespace torumea
