#include "core/journal/kept_holdings.h"

namespace torumea {

namespace {

// Kinds whose effect on holdings the kept state was made for; a kind added later makes the
// state again until it is reviewed here.
constexpr bool kind_reviewed(journal_kind kind) {
    return static_cast<int>(kind) <= static_cast<int>(journal_kind::split);
}

// Whether a row counted in holdings lies behind the cut.
bool behind_cut(const kept_holdings& kept, const journal_row& row) {
    return counts_in_holdings(row) &&
           (!row.trade_date || day_number_of(*row.trade_date) < kept.cut);
}

} // namespace

day_number day_number_of(std::chrono::year_month_day date) {
    return std::chrono::sys_days{date}.time_since_epoch().count();
}

bool still_holds(const kept_holdings& kept, const journal_row& row,
                 const std::optional<journal_row>& undone) {
    if (!kind_reviewed(row.kind)) return false;
    if (behind_cut(kept, row)) return false;
    if (undoes_a_row(row.kind) && undone)
        return kind_reviewed(undone->kind) && !behind_cut(kept, *undone);
    return true;
}

day_number cut_for(day_number newest) {
    return newest - kept_holdings_lag;
}

bool is_stale(const kept_holdings& kept, day_number newest) {
    return kept.cut < newest - 2 * kept_holdings_lag;
}

} // namespace torumea
