// A dividend as its 支払通知書 states it: the 権利付最終日 its 権利確定日 implies, the shares
// held on that day, the gross at a per-share figure in hundredths of a yen, and what is withheld
// from it (15.315 % 所得税及び復興特別所得税 and 5 % 住民税, each truncated to the yen; none in
// NISA, whose dividends are received by 株式数比例配分方式).
#pragma once

#include "core/record/journal_row.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torumea {

// The last trade date whose settlement falls on or before the record date: two business days
// before it, three before the move to T+2 on 16 July 2019. calc_error for a date that does not
// exist.
std::chrono::year_month_day last_cum_date(std::chrono::year_month_day record_date);

// The shares of `code` held at the end of `day` (account 0: the rows of every account).
std::int64_t shares_held_on(const std::vector<journal_row>& rows, std::string_view code,
                            std::chrono::year_month_day day, std::int64_t account = 0);

// A per-share figure typed in yen with up to two decimals ("32.5", "１２．２５"), in
// hundredths; empty when the text is not one, is 0 or goes beyond 32 bits of hundredths.
std::optional<std::int64_t> typed_per_share(std::string_view);

struct dividend_figures {
    std::int64_t gross = 0;               // shares × per share, truncated
    std::int64_t national = 0, local = 0; // withheld
    std::int64_t net = 0;
};
// calc_error on overflow or a negative figure.
dividend_figures dividend_of(std::int64_t shares, std::int64_t per_share_hundredths, bool nisa);
// The same with the withholding as the notice states it.
dividend_figures dividend_with(std::int64_t gross, std::int64_t national, std::int64_t local);

// The same where the notice gives one total withheld: the 所得税 and 住民税 the rules would
// withhold from the gross when they make that total, else the total split 15.315 : 5, the
// 所得税 truncated. calc_error as dividend_with.
dividend_figures dividend_with_total_tax(std::int64_t gross, std::int64_t total_tax);

// The journal row of a dividend (see journal_row), before the session completes it.
journal_row dividend_row(std::string code, std::string name, std::int64_t account,
                         std::chrono::year_month_day record_date, std::chrono::year_month_day paid,
                         std::int64_t shares, std::int64_t per_share_hundredths,
                         const dividend_figures&);

} // namespace torumea
