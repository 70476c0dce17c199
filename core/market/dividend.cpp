/*
 * Works out a dividend from the journal and what was typed, up to the journal row that records it.
 * Amounts per share are in hundredths of a yen throughout, while gross, taxes and net are whole
 * yen. dividend_of works the taxes out and dividend_with takes them as given; the first ends in
 * the second, so both pass the same checks.
 */
#include "core/market/dividend.h"

#include "core/market/exchange_calendar.h"
#include "core/numbers/numbers.h"
#include "core/numbers/typed_numbers.h"
#include "core/tax/holdings.h"
#include "core/tax/transfer_tax.h"

#include <limits>

namespace torumea {

using std::chrono::year_month_day;

year_month_day last_cum_date(year_month_day record_date) {
    year_month_day day = business_day_on_or_before(record_date);
    // Steps back a business day at a time until the trade settles by the record date. If
    // settlement took two business days, a Friday record date in a week without holidays would
    // give Wednesday.
    while (std::chrono::sys_days{settlement_date(day)} > std::chrono::sys_days{record_date})
        day = business_day_on_or_before(std::chrono::sys_days{day} - std::chrono::days{1});
    return day;
}

std::int64_t shares_held_on(const std::vector<journal_row>& rows, std::string_view code,
                            year_month_day day, std::int64_t account) {
    std::vector<journal_row> until;
    for (const journal_row& row : rows) {
        // Undo and reversal rows go in whatever their code, date or account, so one entered after
        // day still reaches work_out_holdings along with the row it may cancel.
        if (undoes_a_row(row.kind) || reverses_a_row(row.kind)) {
            until.push_back(row);
            continue;
        }
        if (row.code != code || !row.trade_date || *row.trade_date > day) continue;
        // Account 0 switches this filter off.
        if (account != 0 && row.account != account) continue;
        until.push_back(row);
    }
    for (const holding& h : work_out_holdings(until))
        if (h.code == code && h.fault == holding_fault::none) return h.shares;
    return 0;
}

namespace {

// Full-width digits and point as an input method types them, in ASCII.
std::string ascii_of(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
        // In UTF-8 these characters start with EF BC, and the third byte tells the digit: 0x93 -
        // 0x90 gives 3. Other bytes are copied unchanged.
        if (i + 2 < text.size() && byte(i) == 0xEF && byte(i + 1) == 0xBC) {
            const unsigned c = byte(i + 2);
            if (c >= 0x90 && c <= 0x99) { // ０ … ９
                out += static_cast<char>('0' + (c - 0x90));
                i += 2;
                continue;
            }
            if (c == 0x8E) { // ．
                out += '.';
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace

std::optional<std::int64_t> typed_per_share(std::string_view typed) {
    const std::string text = ascii_of(typed);
    const std::size_t point = text.find('.');
    const std::string whole = text.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    while (!fraction.empty() && fraction.back() == ' ') fraction.pop_back();
    // A second point ends up in the fraction and is refused here, as is a third decimal.
    if (fraction.size() > 2 || fraction.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    // An empty whole part counts as 0 only when a point was typed, so .5 is taken but an empty box
    // is not.
    const std::optional<std::int64_t> yen =
        whole.find_first_not_of(' ') == std::string::npos && point != std::string::npos
            ? std::optional<std::int64_t>(0)
            : typed_whole(whole, 0, std::numeric_limits<std::int32_t>::max() / 100);
    if (!yen) return std::nullopt;
    // Padding gives a single decimal its weight: 12.5 becomes 12 * 100 + 50 = 1250. It also keeps
    // stoi from seeing an empty text.
    fraction.resize(2, '0');
    const std::int64_t hundredths = *yen * 100 + std::stoi(fraction);
    if (hundredths <= 0) return std::nullopt;
    return hundredths;
}

dividend_figures dividend_of(std::int64_t shares, std::int64_t per_share_hundredths, bool nisa) {
    if (shares < 0 || per_share_hundredths < 0) throw calc_error("a negative dividend");
    // Multiplied before dividing, so only the total loses its part of a yen: 150 shares at 1225
    // make 183750, hence 1837.
    const std::int64_t gross = wide_mul(shares, per_share_hundredths) / 100;
    if (nisa) return dividend_with(gross, 0, 0);
    const transfer_tax_parts parts = transfer_tax_parts_of(gross, todays_transfer_tax_rate);
    return dividend_with(gross, parts.national, parts.local);
}

dividend_figures dividend_with(std::int64_t gross, std::int64_t national, std::int64_t local) {
    if (gross < 0 || national < 0 || local < 0) throw calc_error("a negative dividend");
    const std::int64_t net = wide_sub(wide_sub(gross, national), local);
    if (net < 0) throw calc_error("more withheld than paid");
    return {gross, national, local, net};
}

// The row's trade fields carry other meanings here: trade_date is the record date, unit_price the
// hundredths per share, and profit the net after both taxes.
journal_row dividend_row(std::string code, std::string name, std::int64_t account,
                         year_month_day record_date, year_month_day paid, std::int64_t shares,
                         std::int64_t per_share_hundredths, const dividend_figures& figures) {
    journal_row row;
    row.kind = journal_kind::dividend;
    row.code = std::move(code);
    row.name = std::move(name);
    row.account = account;
    row.trade_date = record_date;
    row.settle_date = paid;
    row.shares = shares;
    row.unit_price = per_share_hundredths;
    row.amount = figures.gross;
    row.transfer_tax = figures.national;
    row.local_tax = figures.local;
    row.profit = figures.net;
    return row;
}

} // namespace torumea
