// The room of the NISA from 2024: what the year's buys have used of each 枠 and of the lifetime
// limit, and what a buy may still use. Everything is at book value: a buy's price × shares, fees
// excluded; a sale frees its book value from 1 January of the next year.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>

namespace torumea {

constexpr std::int64_t nisa_growth_per_year = 2400000;    // 成長投資枠
constexpr std::int64_t nisa_tsumitate_per_year = 1200000; // つみたて投資枠
constexpr std::int64_t nisa_lifetime = 18000000;          // 生涯非課税限度額
constexpr std::int64_t nisa_growth_lifetime = 12000000;   // of which 成長投資枠
constexpr std::chrono::year nisa_first_year{2024};

struct nisa_event {
    std::chrono::year_month_day date;
    bool growth;
    bool sale;
    std::int64_t book_value;
}; // a buy's price × shares; a sale's book value
struct nisa_room {
    std::int64_t growth_used, tsumitate_used;         // bought in the year, per 枠
    std::int64_t lifetime_used, growth_lifetime_used; // held at book value in the year
    std::int64_t growth_left, tsumitate_left;         // what a buy may still use in the year
    std::int64_t freed_next_year;                     // book value sold in the year
};
// The room of a year from the events of the new NISA's accounts (events in date order; events
// after the year count for nothing). Before 2024 nothing may be bought. Throws calc_error on a
// negative book value or on overflow.
nisa_room nisa_room_in(std::chrono::year, std::span<const nisa_event>);

// The limit that leaves a buy the least room.
enum class nisa_limit : std::uint8_t { per_year, growth_lifetime, lifetime };
struct nisa_buy_check {
    bool fits;         // the buy's book value is within the room
    std::int64_t left; // the room left for a buy of that 枠 this year, in yen
    nisa_limit limit;  // which limit leaves that room
};
// A proposed buy of book value price × shares in one 枠, against the year's room: what a refusal
// names.
nisa_buy_check check_nisa_buy(const nisa_room&, bool growth, std::int64_t book_value);

} // namespace torumea
