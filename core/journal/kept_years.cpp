/*
 * Writes a kept year's facts to text and reads them back, takes marks over the kept state, and
 * judges whether rows written since leave that state in force. The text carries the marks of a
 * year's states and costs, and the whole state's mark is taken over that text, so it vouches for
 * both without their being loaded. The check takes one row at a time and gathers its findings in
 * one years_check, where a failure once noted is not taken back.
 */
#include "core/journal/kept_years.h"

#include <algorithm>
#include <charconv>

namespace torumea {

namespace {

// Numbers per year and per account in the text; writer and reader must list them in the same
// order. Two accounts give 10 + 2 * 10 = 30 numbers.
constexpr std::size_t fact_count = 10, sums_count = 10;

// Kinds whose effect on the holdings, the sales and the dividends the kept years were made for;
// a kind added later makes them again until it is reviewed here. Undo and reversal rows count
// by the rows they take back.
constexpr bool kind_reviewed(journal_kind kind) {
    // Compares enumerator values, so a kind inserted before split would pass as reviewed.
    return static_cast<int>(kind) <= static_cast<int>(journal_kind::split) ||
           kind == journal_kind::transfer || kind == journal_kind::dividend ||
           kind == journal_kind::reversal;
}

bool is_counted(const journal_row& row) {
    return row.kind == journal_kind::sell || row.kind == journal_kind::dividend;
}

} // namespace

// The year's number, states and costs are not in this text. An absent last sale is written as 0,0,
// which keeps it apart from a sale on day 0, written as 1,0.
std::string year_facts_text(const kept_year& y) {
    std::string text;
    const auto add = [&text](std::int64_t value) { text += std::to_string(value) + ','; };
    for (const std::int64_t value :
         {y.cut, y.end, std::int64_t{y.last_sale.has_value()}, y.last_sale.value_or(0),
          std::int64_t{y.undated}, std::int64_t{y.sums.exact}, y.sums.magnitude, y.states_mark,
          y.costs_mark, y.costs_seq})
        add(value);
    for (const account_sums& a : y.sums.accounts)
        for (const std::int64_t value : {a.account, std::int64_t{a.withheld}, a.sales, a.proceeds,
                                         a.cost, a.fees, a.dividends, a.gross, a.national, a.local})
            add(value);
    // The reader expects a number after each comma, so a trailing one would make it refuse the
    // text.
    text.pop_back();
    return text;
}

// On false, y may already be partly overwritten, since account flags are tested while filling it;
// use it only on true.
bool read_year_facts(std::string_view text, kept_year& y) {
    std::vector<std::int64_t> values;
    while (true) {
        std::int64_t value = 0;
        // Empty text, a missing number and one beyond 64 bits all end here.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc()) return false;
        values.push_back(value);
        text.remove_prefix(static_cast<std::size_t>(end - text.data()));
        if (text.empty()) break;
        if (text.front() != ',') return false;
        text.remove_prefix(1);
    }
    // Tested before any indexing: 10, 20 or 30 numbers pass, 25 do not.
    if (values.size() < fact_count || (values.size() - fact_count) % sums_count != 0) return false;
    const auto flag = [](std::int64_t value) { return value == 0 || value == 1; };
    if (!flag(values[2]) || !flag(values[4]) || !flag(values[5])) return false;
    y.cut = values[0];
    y.end = values[1];
    y.last_sale.reset();
    if (values[2] != 0) y.last_sale = values[3];
    y.undated = values[4] != 0;
    y.sums = {};
    y.sums.exact = values[5] != 0;
    y.sums.magnitude = values[6];
    y.states_mark = values[7];
    y.costs_mark = values[8];
    y.costs_seq = values[9];
    for (std::size_t at = fact_count; at < values.size(); at += sums_count) {
        const std::int64_t* v = &values[at];
        if (!flag(v[1])) return false;
        y.sums.accounts.push_back(
            {v[0], v[1] != 0, v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]});
    }
    return true;
}

// Names are left out, unlike in kept_holdings_mark. The order of the states counts.
std::int64_t states_mark_of(const std::vector<security_state>& states) {
    state_mark mark;
    for (const security_state& state : states) {
        mark.add(state.code);
        mark.add(pools_text(state.pools));
    }
    return mark.mark();
}

std::int64_t costs_mark_of(const std::vector<std::pair<std::int64_t, std::int64_t>>& costs) {
    state_mark mark;
    for (const auto& [seq, cost] : costs) {
        mark.add(seq);
        mark.add(cost);
    }
    return mark.mark();
}

// Pooling is mixed in, so the same years under other pooled accounts give another mark. An absent
// year counts as -1.
std::int64_t kept_years_mark(const kept_years& kept, std::int64_t pooled) {
    state_mark mark;
    mark.add(kept.seq);
    mark.add(pooled);
    mark.add(std::int64_t{kept.first_year.value_or(-1)});
    mark.add(std::int64_t{kept.last_year.value_or(-1)});
    for (const kept_year& y : kept.years) {
        mark.add(std::int64_t{y.year});
        mark.add(year_facts_text(y));
    }
    return mark.mark();
}

// The tests run from the whole journal's years to the one year asked for. Failing sets only
// `holds`; what earlier rows put in the other fields stays.
void check_written_after(const kept_years& kept, const kept_year* year, const journal_row& row,
                         bool moved, std::int64_t written, years_check& check) {
    const auto fail = [&check] { check.holds = false; };
    if (!kind_reviewed(row.kind)) return fail();
    if (undoes_a_row(row.kind) || reverses_a_row(row.kind)) return; // by the rows they move
    if (const std::optional<int> dated = dated_year_of(row)) {
        if (!kept.first_year || *dated < *kept.first_year) return fail();
        // The first year's rows taken back may leave a later first year.
        if (moved && *dated == *kept.first_year) return fail();
    }
    const std::optional<int> counted = is_counted(row) ? counted_year_of(row) : std::nullopt;
    // With 2023 as the last year of sales, taking back a 2023 sale might leave 2022 as the last,
    // so the state fails; moving a 2022 sale cannot change it.
    if (row.kind == journal_kind::sell && counted) {
        if (moved && (!kept.last_year || *counted >= *kept.last_year)) return fail();
        if (!check.last_year || *counted > *check.last_year) check.last_year = counted;
    }
    if (!year) return;
    const std::optional<day_number> traded =
        row.trade_date ? std::optional(day_number_of(*row.trade_date)) : std::nullopt;
    // An undated row, or one before the cut, would change the holdings the year starts from. A
    // later one spoils the costs only if they have not seen it and it is dated no later than the
    // last sale: with that sale on day 100, a row of day 100 does, one of day 101 does not.
    if (counts_in_holdings(row)) {
        if (!traded || *traded < year->cut) return fail();
        if (written > year->costs_seq && year->last_sale && *traded <= *year->last_sale)
            check.costs_hold = false;
        // An earlier year's sale costed after it.
        for (const kept_year& y : kept.years)
            if (y.year < year->year && y.last_sale && *traded <= *y.last_sale) return fail();
    }
    if (!counted) return;
    // An earlier year's sums feed the losses carried in, so they must not change; a later year's
    // rows do not enter this statement.
    if (*counted < year->year) return fail();
    if (*counted > year->year) return;
    if (!traded || *traded < year->cut) return fail();
    // The bound is exclusive, hence the added day: with end 100, a sale traded on day 120 gives
    // 121, and a following one on day 105 leaves it there.
    check.reaches = std::max(check.reaches.value_or(year->end), *traded + 1);
    if (row.kind == journal_kind::sell && !moved && written > year->costs_seq)
        check.costs_hold = false; // a sale to cost
}

// The binary search needs the years in ascending order. The pointer is into kept.years and lasts
// only while that vector is unchanged; null when the year is not kept.
const kept_year* kept_year_of(const kept_years& kept, int year) {
    const auto found = std::lower_bound(kept.years.begin(), kept.years.end(), year,
                                        [](const kept_year& y, int v) { return y.year < v; });
    return found != kept.years.end() && found->year == year ? &*found : nullptr;
}

} // namespace torumea
