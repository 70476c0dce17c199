// One row of a broker's file as the import preview lists it: what it becomes, or why it is
// skipped or cannot be read.
#pragma once

#include "core/import/import_texts.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace torumea {

// The account a file's mark stands for, with the kind names of account_kind
// (core/tax/tax_return.h; account_kind_of in core/import/account_marks.h); specified_ask is
// a 特定 account whose file does not say whether it withholds (the window asks once), unknown
// a mark no kind is known for (the window asks which account it is).
enum class mark_kind : std::uint8_t {
    specified_withheld,
    specified,
    general,
    nisa_growth,
    nisa_tsumitate,
    old_nisa,
    old_tsumitate,
    specified_ask,
    unknown,
};

enum class import_side : std::uint8_t { buy, sell, dividend };

// Prices are kept in sen, hundredths of a yen, as the file writes them (a dividend's per share
// has up to two decimals; a trade's price is whole yen or has up to two decimals); every other
// figure is whole yen.
struct import_row {
    std::size_t line = 0;                 // the file's line the row starts on, from 1
    row_reason reason = row_reason::none; // none: taken; else skipped or broken (is_broken)
    std::string account_mark;             // as the file writes it: 特定, NISA(成), …
    mark_kind kind = mark_kind::unknown;
    std::optional<std::chrono::year_month_day> trade_date;      // a dividend's: the day it was paid
    std::optional<std::chrono::year_month_day> settlement_date; // the file's, else worked out
    bool closed_day = false; // a trade dated on a day the exchange is closed
    std::string code;        // 4 characters
    std::string name;
    std::string market; // as the file writes it (東証, PTS, …)
    import_side side = import_side::buy;
    std::int64_t shares = 0;
    std::int64_t price_sen = 0;   // unit price, or a dividend's per share
    std::int64_t trade_value = 0; // price × shares in yen, fractions of a yen dropped
    // A trade's commission with its consumption tax: what the file's 受渡金額 leaves after
    // price × shares. The file's own fee columns, where it has any, and whether they agree.
    std::int64_t fees = 0;
    std::optional<std::int64_t> fees_in_columns;
    bool fees_disagree = false;
    std::int64_t cash = 0; // the cash the row moves: negative for a buy
    // A dividend's figures (its cash is net); its 所得税 and 住民税 where the file gives them
    // apart, else only their total in dividend_tax.
    std::int64_t dividend_gross = 0, dividend_tax = 0, dividend_net = 0;
    std::optional<std::int64_t> dividend_national, dividend_local;

    friend bool operator==(const import_row&, const import_row&) = default;
    bool taken() const { return reason == row_reason::none; }
    bool broken() const { return is_broken(reason); }
};

} // namespace torumea
