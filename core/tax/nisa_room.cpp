#include "core/tax/nisa_room.h"

#include "core/numbers/numbers.h"

#include <algorithm>
#include <array>
#include <utility>

namespace torumea {

namespace {

// The room each limit leaves a buy of one 枠, in the order a refusal names them on a tie.
std::array<std::pair<nisa_limit, std::int64_t>, 3> limits_of(const nisa_room& room, bool growth) {
    const std::int64_t per_year = growth ? wide_sub(nisa_growth_per_year, room.growth_used)
                                         : wide_sub(nisa_tsumitate_per_year, room.tsumitate_used);
    // つみたて投資枠 is bound by the lifetime limit alone.
    const std::int64_t growth_lifetime =
        growth ? wide_sub(nisa_growth_lifetime, room.growth_lifetime_used) : per_year;
    return {{{nisa_limit::per_year, per_year},
             {nisa_limit::growth_lifetime, growth_lifetime},
             {nisa_limit::lifetime, wide_sub(nisa_lifetime, room.lifetime_used)}}};
}

std::pair<nisa_limit, std::int64_t> tightest(const nisa_room& room, bool growth) {
    const auto limits = limits_of(room, growth);
    return *std::min_element(limits.begin(), limits.end(),
                             [](const auto& a, const auto& b) { return a.second < b.second; });
}

} // namespace

nisa_room nisa_room_in(std::chrono::year year, std::span<const nisa_event> events) {
    nisa_room room{};
    for (const nisa_event& event : events) {
        if (event.book_value < 0) throw calc_error("a negative book value");
        const std::chrono::year when = event.date.year();
        if (when > year) continue;
        const std::int64_t value = event.book_value;
        if (!event.sale) {
            room.lifetime_used = wide_add(room.lifetime_used, value);
            if (event.growth)
                room.growth_lifetime_used = wide_add(room.growth_lifetime_used, value);
            if (when == year) {
                std::int64_t& used = event.growth ? room.growth_used : room.tsumitate_used;
                used = wide_add(used, value);
            }
        } else if (when == year) {
            // Still held at book value this year: the room comes back on 1 January.
            room.freed_next_year = wide_add(room.freed_next_year, value);
        } else {
            room.lifetime_used = wide_sub(room.lifetime_used, value);
            if (event.growth)
                room.growth_lifetime_used = wide_sub(room.growth_lifetime_used, value);
        }
    }
    // A sale never frees more than was bought, whatever rows a damaged journal holds.
    room.lifetime_used = std::max<std::int64_t>(room.lifetime_used, 0);
    room.growth_lifetime_used = std::max<std::int64_t>(room.growth_lifetime_used, 0);
    if (year >= nisa_first_year) {
        room.growth_left = std::max<std::int64_t>(tightest(room, true).second, 0);
        room.tsumitate_left = std::max<std::int64_t>(tightest(room, false).second, 0);
    }
    return room;
}

nisa_buy_check check_nisa_buy(const nisa_room& room, bool growth, std::int64_t book_value) {
    const std::int64_t left = growth ? room.growth_left : room.tsumitate_left;
    return {book_value >= 0 && book_value <= left, left, tightest(room, growth).first};
}

} // namespace torumea
