// Journal rows for the tests: one of each kind with every field set, and field-by-field
// comparison.
#pragma once

#include "core/record/journal_row.h"

#include <gtest/gtest.h>

namespace torumea::testing {

// seq, undoes and both accounts keep their defaults; a test sets the accounts it needs.
inline journal_row full_row(journal_kind kind) {
    journal_row row;
    row.written_at = 1766275200;
    row.kind = kind;
    row.trade_date = std::chrono::year(2025) / 12 / 19;
    row.settle_date = std::chrono::year(2025) / 12 / 23;
    row.code = "130A";
    row.name = "ヴェルト";
    row.order_kind = 1;
    row.shares = 1000;
    row.unit_price = 1500;
    row.amount = 1500000;
    row.commission = 1100;
    row.consumption_tax = 110;
    row.transfer_tax = 20315;
    // Too large for 32 bits and negative, so a narrowed or unsigned column would show.
    row.profit = -123456789012;
    row.position_cost = 1400000;
    row.tax_sw = 1;
    row.cash_before = 3000000;
    // 3,000,000 - 1,500,000 - 1,100 - 110 = 1,498,790, the cash after a buy; the other kinds carry
    // the same figures.
    row.cash_after = 1498790;
    row.total_tax_after = 40630;
    // The CR LF pairs must come back byte for byte.
    row.ledger_text = "0\r\n0.1\r\n";
    // A 2 for 1 split; other kinds hold 0 in both fields.
    row.split_to = kind == journal_kind::split ? 2 : 0;
    row.split_from = kind == journal_kind::split ? 1 : 0;
    return row;
}

// Fields not set here stay at their defaults, so an undo also tests how empty dates and texts are
// stored.
inline journal_row undo_of(std::int64_t seq) {
    journal_row row;
    row.kind = journal_kind::undo;
    row.undoes = seq;
    row.ledger_text = "undone";
    return row;
}

// seq is not compared, since the rows a test builds have none until the journal numbers them. A
// field added to journal_row needs a line here and a value in full_row, or its loss goes
// unnoticed.
inline void expect_same(const journal_row& a, const journal_row& b) {
    EXPECT_EQ(a.written_at, b.written_at);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.trade_date, b.trade_date);
    EXPECT_EQ(a.settle_date, b.settle_date);
    EXPECT_EQ(a.code, b.code);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.order_kind, b.order_kind);
    EXPECT_EQ(a.shares, b.shares);
    EXPECT_EQ(a.unit_price, b.unit_price);
    EXPECT_EQ(a.amount, b.amount);
    EXPECT_EQ(a.commission, b.commission);
    EXPECT_EQ(a.consumption_tax, b.consumption_tax);
    EXPECT_EQ(a.transfer_tax, b.transfer_tax);
    EXPECT_EQ(a.profit, b.profit);
    EXPECT_EQ(a.position_cost, b.position_cost);
    EXPECT_EQ(a.tax_sw, b.tax_sw);
    EXPECT_EQ(a.cash_before, b.cash_before);
    EXPECT_EQ(a.cash_after, b.cash_after);
    EXPECT_EQ(a.total_tax_after, b.total_tax_after);
    EXPECT_EQ(a.ledger_text, b.ledger_text);
    EXPECT_EQ(a.undoes, b.undoes);
    EXPECT_EQ(a.split_to, b.split_to);
    EXPECT_EQ(a.split_from, b.split_from);
    EXPECT_EQ(a.account, b.account);
    EXPECT_EQ(a.to_account, b.to_account);
}

} // namespace torumea::testing
