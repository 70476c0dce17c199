/*
 * Turns the texts of one trade or one dividend into an import_row, with its figures worked out or
 * with the reason it is skipped or broken. Both builders first fill in what the preview shows,
 * then test for the kinds to skip, and only then check the figures one after another. The first
 * check that fails returns the row with what was read until then.
 */
#include "core/import/trade_rows_of_file.h"

#include "core/import/account_marks.h"
#include "core/import/field_forms.h"
#include "core/import/row_kinds.h"
#include "core/market/exchange_calendar.h"

#include <cstdlib>

namespace torumea {

namespace {

constexpr int price_decimals = 2; // sen

// Reads what every row shows in the preview, whether it is taken or not.
void read_common(import_row& row, std::string_view date, std::string_view code,
                 std::string_view name, std::string_view account) {
    row.trade_date = read_file_date(date);
    // An unreadable code leaves row.code empty, which the builders report as bad_code only once
    // the row is known not to be skipped.
    if (const auto read = read_file_code(code)) row.code = *read;
    row.name = trimmed_field(name);
    row.account_mark = trimmed_field(account);
}

// A figure that may be left out: nullopt when it says none, `bad` when it is not a number.
std::optional<std::int64_t> optional_figure(std::string_view field, bool& bad, int decimals = 0) {
    if (means_none(field)) return std::nullopt;
    const auto value = read_file_number(field, decimals);
    // The flag is set here but never cleared, so one flag can go through several fields and be
    // tested once after them.
    if (!value) bad = true;
    return value;
}

import_row broken(import_row row, row_reason why) {
    row.reason = why;
    return row;
}

} // namespace

import_row broken_import_row(std::size_t line, row_reason why) {
    import_row row;
    row.line = line;
    row.reason = why;
    return row;
}

import_row imported_trade(std::size_t line, const trade_texts& texts) {
    import_row row;
    row.line = line;
    read_common(row, texts.trade_date, texts.code, texts.name, texts.account);
    row.market = trimmed_field(texts.market);
    if (const auto shares = read_file_number(texts.shares)) row.shares = *shares;

    const row_kind kind = kind_of_row(texts.kind_words);
    row.side = kind.side;
    // What a mark stands for can hang on the date, so without a readable one the kind stays
    // unknown.
    if (row.trade_date) row.kind = kind_of_mark(texts.account, texts.withholding, *row.trade_date);
    // Comes before every check that can break the row: a margin trade with an unreadable date is
    // listed as margin and does not keep the rest of the file from being written.
    if (kind.skipped != row_reason::none) {
        row.reason = kind.skipped;
        return row;
    }

    if (!row.trade_date) return broken(row, row_reason::bad_date);
    // A closed day only marks the row, which can still be taken.
    row.closed_day = !is_business_day(*row.trade_date);
    if (means_none(texts.settlement_date)) {
        row.settlement_date = settlement_date(*row.trade_date);
    } else {
        row.settlement_date = read_file_date(texts.settlement_date);
        if (!row.settlement_date) return broken(row, row_reason::bad_settlement_date);
    }
    if (row.code.empty()) return broken(row, row_reason::bad_code);
    if (row.shares <= 0) return broken(row, row_reason::bad_shares);
    const auto price = read_file_number(texts.price, price_decimals);
    if (!price || *price <= 0) return broken(row, row_reason::bad_price);
    row.price_sen = *price;
    std::int64_t value_sen;
    // Multiplied in sen before dividing, so the fraction is dropped once, from the total: 1,234.56
    // yen times 3 shares is 370,368 sen, which gives 3,703 yen. The overflow limit therefore
    // applies to the sen figure.
    if (__builtin_mul_overflow(row.price_sen, row.shares, &value_sen))
        return broken(row, row_reason::too_large_figure);
    row.trade_value = value_sen / 100;

    bool bad_fees = false;
    for (const auto column : texts.fee_columns) {
        const auto fee = optional_figure(column, bad_fees);
        // Stays empty unless some column holds a figure: 250 and 25 give 275, while columns that
        // all say none give no figure, which is not the same as 0.
        if (fee) row.fees_in_columns = row.fees_in_columns.value_or(0) + *fee;
    }
    if (bad_fees) return broken(row, row_reason::bad_fees);

    bool bad_amount = false;
    auto amount = optional_figure(texts.amount, bad_amount);
    // The amount or the fee columns are enough alone, since either can be worked out from the
    // other; with neither, the cash is unknown.
    if (bad_amount || (!amount && !row.fees_in_columns)) return broken(row, row_reason::bad_amount);
    const bool buy = row.side == import_side::buy;
    // Brokers print the cash a buy costs as a positive figure or a negative one.
    if (amount)
        *amount = std::llabs(*amount);
    else
        amount =
            buy ? row.trade_value + *row.fees_in_columns : row.trade_value - *row.fees_in_columns;
    // The amount decides the fees, even where the columns differ. For 100 shares at 1,500 yen, a
    // buy for 150,275 and a sale for 149,725 both have fees of 275; the cash is then -150,275 or
    // 149,725.
    row.fees = buy ? *amount - row.trade_value : row.trade_value - *amount;
    if (row.fees < 0) return broken(row, row_reason::fees_below_zero);
    // Can be true only when the file gave an amount; one worked out from the columns leads back to
    // their sum.
    row.fees_disagree = row.fees_in_columns && *row.fees_in_columns != row.fees;
    row.cash = buy ? -*amount : *amount;
    return row;
}

import_row imported_dividend(std::size_t line, const dividend_texts& texts) {
    import_row row;
    row.line = line;
    row.side = import_side::dividend;
    read_common(row, texts.paid_date, texts.code, texts.name, texts.account);
    row.settlement_date = row.trade_date;
    if (const auto shares = read_file_number(texts.shares)) row.shares = *shares;
    if (row.trade_date) row.kind = kind_of_mark(texts.account, "", *row.trade_date);

    const row_reason skipped = kind_of_row(texts.kind_words).skipped;
    // Words with neither 買 nor 売 come back as not_a_trade, which says nothing against a dividend,
    // so only these two answers skip the row.
    if (skipped == row_reason::fund || skipped == row_reason::foreign) {
        row.reason = skipped;
        return row;
    }
    if (!texts.in_yen) {
        row.reason = row_reason::foreign;
        return row;
    }

    if (!row.trade_date) return broken(row, row_reason::bad_date);
    if (row.code.empty()) return broken(row, row_reason::bad_code);
    if (row.shares <= 0) return broken(row, row_reason::bad_shares);
    bool bad = false;
    const auto per_share = optional_figure(texts.per_share, bad, price_decimals);
    if (bad) return broken(row, row_reason::bad_price);
    // A per-share figure left out becomes 0 and breaks nothing, as the totals are read from their
    // own columns.
    row.price_sen = per_share.value_or(0);
    const auto gross = optional_figure(texts.gross, bad);
    const auto tax = optional_figure(texts.tax, bad);
    const auto net = optional_figure(texts.net, bad);
    if (bad || !gross || (!net && !tax)) return broken(row, row_reason::bad_amount);
    row.dividend_gross = *gross;
    // Either tax or net may be missing and is then worked out from the gross: 10,000 with a tax of
    // 2,031 gives a net of 7,969. When the file has both, they are kept as read.
    row.dividend_tax = tax ? *tax : *gross - *net;
    row.dividend_net = net ? *net : *gross - *tax;
    row.cash = row.dividend_net;
    return row;
}

} // namespace torumea
