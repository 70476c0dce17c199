// The year's statement kept in the journal, so that a year reads its own rows, not every row.
// For each year the journal keeps the holdings as they stood at a cut (its first day, or the
// trade date of its first sale or dividend when earlier), the 取得費 of each of its sales, and
// its sales and dividends summed per account (core/tax/year_report.h). A year's statement is
// its sales and dividends at the kept costs, or, once a row written since reaches its sales, its
// cut's holdings carried on over the rows from the cut to its last sale's or dividend's trade
// date, which costs each of its sales exactly as the full replay does (core/tax/holdings.h);
// and the earlier years' returns from their sums, with the marks and boxes as they are now,
// for the losses carried in.
//
// Rows written after the state was taken are read at each opening, as for the kept holdings
// (core/journal/kept_holdings.h), and so are the rows an undo or a reversal among them takes
// back or puts back: a row that would change the year's holdings at its cut, an earlier year's
// sums, the journal's first year or its last year of sales, or of a kind not reviewed, has the
// state made again; so does journal::forget_kept_holdings(), and so do accounts pooled
// otherwise. A year whose own sales or dividends the cut cannot reach (one without a trade
// date), and a year after an earlier one whose sums are not exact, is worked out from every row.
#pragma once

#include "core/journal/kept_holdings.h"
#include "core/record/journal_row.h"
#include "core/tax/holdings.h"
#include "core/tax/year_report.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace torumea {

struct kept_year {
    int year = 0;
    day_number cut = 0; // the states are the holdings after the rows dated before it
    day_number end = 0; // every sale and dividend of the year was traded before it
    std::optional<day_number> last_sale; // the latest trade date of the year's sales
    bool undated = false;                // a sale or dividend of the year without a trade date
    std::int64_t states_mark = 0;        // of `states`, which are read for the year alone
    std::int64_t costs_mark = 0;         // of `costs`, read for the year alone as well
    std::int64_t costs_seq = 0;          // the row up to which `costs` have seen every row
    year_sums sums;
    std::vector<security_state> states; // by code
    // The 取得費 each of its sales took from its holding, by seq (core/tax/holdings.h): with
    // them the year reads its sales and dividends alone while no row written since changes them.
    std::vector<std::pair<std::int64_t, std::int64_t>> costs;
};

struct kept_years {
    std::int64_t seq = 0;                     // every row written up to this one
    std::optional<int> first_year, last_year; // of a dated row; of a sale's settlement
    std::vector<kept_year> years;             // by year, with no year missing between
};

// The form of the kept years this program makes; a state of another form is made again.
inline constexpr std::int64_t kept_years_form = 1;

// A year's facts and sums as the table keeps them, numbers apart by commas; false when the
// text is not of that form.
std::string year_facts_text(const kept_year&);
bool read_year_facts(std::string_view, kept_year&);

// The mark of a year's states, and of the whole state with each year's facts.
std::int64_t states_mark_of(const std::vector<security_state>&);
std::int64_t costs_mark_of(const std::vector<std::pair<std::int64_t, std::int64_t>>&);
std::int64_t kept_years_mark(const kept_years&, std::int64_t pooled);

// What rows written after the state's seq leave of it, for the statement of one year.
struct years_check {
    bool holds = true;                 // the state still serves
    std::optional<int> last_year;      // the last year of sales with those rows
    std::optional<day_number> reaches; // the year's sales and dividends traded before this day
    bool costs_hold = true; // the year's kept costs are its sales' still: no sale of the year
                            // and no row counted in holdings before its last sale came since
};
// Checks a row written after the state, or a row taken back or put back by one (`moved`), for
// the statement of `year` (none: for the years alone); `written` is the seq of the row written.
void check_written_after(const kept_years&, const kept_year* year, const journal_row& row,
                         bool moved, std::int64_t written, years_check&);

const kept_year* kept_year_of(const kept_years&, int year);

} // namespace torumea
