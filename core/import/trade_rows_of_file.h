// A buy, sale or dividend from the texts of a row's columns, whichever broker's file they come
// from: the dates, codes and figures read, the fees worked out from the cash the row settles.
#pragma once

#include "core/import/import_row.h"

#include <string>
#include <string_view>
#include <vector>

namespace torumea {

// The texts of a trade-history row, picked from its columns by each broker's reader.
struct trade_texts {
    std::string_view trade_date, settlement_date;
    std::string_view code, name, market;
    std::string_view account, withholding; // the account mark, the tax column if any
    std::string kind_words;                // the kind columns joined
    std::string_view shares, price;
    std::vector<std::string_view> fee_columns; // commission, its tax, other costs
    std::string_view amount;                   // 受渡金額: the cash settled, sign as printed
};

struct dividend_texts {
    std::string_view paid_date, code, name, account;
    std::string kind_words; // the product column; a fund's 分配金 is skipped
    bool in_yen = true;
    std::string_view per_share, shares, gross, tax, net;
};

import_row imported_trade(std::size_t line, const trade_texts&);
import_row imported_dividend(std::size_t line, const dividend_texts&);

// A row whose record cannot be split (an unclosed quote, fields that do not fit the header).
import_row broken_import_row(std::size_t line, row_reason);

} // namespace torumea
