/*
 * Maps each broker's named columns onto the one set of inputs that imported_trade and
 * imported_dividend take. read_record picks the function for the layout, and that function brings
 * its own namespace of column names into scope, so the same word, such as `code`, can stand for a
 * different header in each. Dates and figures are passed on as the file's text, not parsed here.
 * What a layout has no column for is passed empty.
 */
#include "core/import/broker_readers.h"

#include "core/import/field_forms.h"
#include "core/import/trade_rows_of_file.h"

#include <string>

namespace torumea {

namespace {

// Each word is followed by a space, so that words from neighbouring columns cannot run together
// into a new one: 現物 and 買付 give "現物 買付 ". An empty word leaves only its space.
std::string joined(std::initializer_list<std::string_view> words) {
    std::string all;
    for (const auto word : words) {
        all += word;
        all += ' ';
    }
    return all;
}

// This layout tells the kind of trade in a single column, so kind_words holds that one field and
// its trailing space. The two fee columns are passed apart, not added up here.
import_row sbi_row(std::size_t line, const named_fields& f) {
    using namespace sbi;
    return imported_trade(line, {.trade_date = f[trade_date],
                                 .settlement_date = f[settlement_date],
                                 .code = f[code],
                                 .name = f[name],
                                 .market = f[market],
                                 .account = f[account],
                                 .withholding = f[tax_kind],
                                 .kind_words = joined({f[kind]}),
                                 .shares = f[shares],
                                 .price = f[price],
                                 .fee_columns = {f[fees], f[tax]},
                                 .amount = f[amount]});
}

import_row rakuten_row(std::size_t line, const named_fields& f) {
    using namespace rakuten;
    // Any 信用区分 (制度, 一般) marks a margin trade; a cash trade has none.
    const std::string_view margin_mark = means_none(f[margin]) ? "" : "信用";
    // The kind of trade is spread over two columns here, and the margin mark is added as a third
    // word so that it can be told from kind_words alone. An empty mark adds only a space. This
    // layout has three fee columns where the others have two or none.
    return imported_trade(line, {.trade_date = f[trade_date],
                                 .settlement_date = f[settlement_date],
                                 .code = f[code],
                                 .name = f[name],
                                 .market = f[market],
                                 .account = f[account],
                                 .withholding = f[tax_kind],
                                 .kind_words = joined({f[kind], f[side], margin_mark}),
                                 .shares = f[shares],
                                 .price = f[price],
                                 .fee_columns = {f[fees], f[tax], f[costs]},
                                 .amount = f[amount]});
}

import_row monex_row(std::size_t line, const named_fields& f) {
    using namespace monex;
    // There is no tax column in this layout, so withholding is left empty, which counts as unsaid;
    // the account's mark has to tell the kind by itself.
    return imported_trade(line, {.trade_date = f[trade_date],
                                 .settlement_date = f[settlement_date],
                                 .code = f[code],
                                 .name = f[name],
                                 .market = f[market],
                                 .account = f[account],
                                 .withholding = {},
                                 .kind_words = joined({f[product], f[kind]}),
                                 .shares = f[shares],
                                 .price = f[price],
                                 .fee_columns = {f[fees], f[tax]},
                                 .amount = f[amount]});
}

import_row smbc_row(std::size_t line, const named_fields& f) {
    using namespace smbc;
    // The file has no fee columns: the cash a buy pays or a sale receives is its 受渡金額.
    const std::string_view cash = means_none(f[paid]) ? f[received] : f[paid];
    // 受渡金額 sits in one of two columns. The paid one wins when it holds anything but a blank or
    // dashes: with "-" paid and "150,000" received, the amount is "150,000". If both mean none,
    // the received field is passed as it stands. Market, withholding and fees have no source here
    // and go in empty.
    return imported_trade(line, {.trade_date = f[trade_date],
                                 .settlement_date = f[settlement_date],
                                 .code = f[code],
                                 .name = f[name],
                                 .market = {},
                                 .account = f[account],
                                 .withholding = {},
                                 .kind_words = joined({f[product], f[kind]}),
                                 .shares = f[shares],
                                 .price = f[price],
                                 .fee_columns = {},
                                 .amount = cash});
}

import_row rakuten_dividend_row(std::size_t line, const named_fields& f) {
    using namespace rakuten_dividends;
    const std::string_view currency_text = trimmed_field(f[currency]);
    // The currency is reduced to a yes or no. A blank or dashed currency counts as yen, so only a
    // field that names something other than the yen text makes in_yen false.
    return imported_dividend(line, {.paid_date = f[paid_date],
                                    .code = f[code],
                                    .name = f[name],
                                    .account = f[account],
                                    .kind_words = joined({f[product]}),
                                    .in_yen = currency_text == yen || means_none(currency_text),
                                    .per_share = f[per_share],
                                    .shares = f[shares],
                                    .gross = f[gross],
                                    .tax = f[tax],
                                    .net = f[net]});
}

} // namespace

// The layout must be the one whose header gave `fields` its names, because each function looks its
// columns up by that layout's names.
import_row read_record(broker_layout layout, std::size_t line, const named_fields& fields) {
    switch (layout) {
    case broker_layout::sbi_trades:
        return sbi_row(line, fields);
    case broker_layout::rakuten_trades:
        return rakuten_row(line, fields);
    case broker_layout::monex_trades:
        return monex_row(line, fields);
    case broker_layout::smbc_trades:
        return smbc_row(line, fields);
    case broker_layout::rakuten_dividends:
        return rakuten_dividend_row(line, fields);
    }
    // Each layout listed above returns from the switch; this is for a value outside them, which
    // becomes a broken row rather than running off the end of the function. Leaving out a default
    // lets the compiler warn when a layout is added without a case.
    return broken_import_row(line, row_reason::field_count);
}

} // namespace torumea
