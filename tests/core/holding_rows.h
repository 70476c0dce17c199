// Trade rows of the journal for the tests of what is worked out from them.
#pragma once

#include "core/record/journal_row.h"

#include <chrono>
#include <string>

namespace torumea::test_rows {

// Nothing checks that the date exists: day(2023, 2, 30) compiles and yields a value whose ok() is
// false.
inline std::chrono::year_month_day day(int y, unsigned m, unsigned d) {
    return std::chrono::year{y} / std::chrono::month{m} / std::chrono::day{d};
}

// A buy of `shares` at `price` with its commission and the consumption tax on it.
inline journal_row buy(std::int64_t seq, std::chrono::year_month_day date, std::string code,
                       std::int64_t shares, std::int64_t price, std::int64_t commission,
                       std::int64_t consumption_tax, std::string name = {}) {
    journal_row row;
    row.seq = seq;
    row.kind = journal_kind::buy;
    row.trade_date = date;
    row.code = std::move(code);
    row.name = std::move(name);
    row.shares = shares;
    row.unit_price = price;
    // The amount is price times shares without the two fees: 100 shares at 1000 give 100000
    // whatever commission is passed.
    row.amount = price * shares;
    row.commission = commission;
    row.consumption_tax = consumption_tax;
    return row;
}

inline journal_row sell(std::int64_t seq, std::chrono::year_month_day date, std::string code,
                        std::int64_t shares, std::int64_t price = 1000) {
    // The row is built as a buy without fees and the kind is overwritten afterwards, since buy
    // sets its own. The amount therefore stays positive for a sale, and the name is empty.
    journal_row row = buy(seq, date, std::move(code), shares, price, 0, 0);
    row.kind = journal_kind::sell;
    return row;
}

// The new count comes before the old one: 2, 1 sets split_to to 2 and split_from to 1. Both have
// the same type, so swapped arguments still compile.
inline journal_row split(std::int64_t seq, std::chrono::year_month_day date, std::string code,
                         std::int64_t to, std::int64_t from) {
    journal_row row;
    row.seq = seq;
    row.kind = journal_kind::split;
    row.trade_date = date;
    row.code = std::move(code);
    row.split_to = to;
    row.split_from = from;
    return row;
}

inline journal_row undo(std::int64_t seq, std::int64_t undoes) {
    journal_row row;
    row.seq = seq;
    row.kind = journal_kind::undo;
    // The row refers to the other one by this number alone; date, code and shares keep the
    // defaults of journal_row.
    row.undoes = undoes;
    return row;
}

} // namespace torumea::test_rows
