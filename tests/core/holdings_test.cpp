// Holdings worked out from journal rows: order of a day, undo, splits and flagged holdings.
#include "core/tax/holdings.h"

#include "tests/core/holding_rows.h"

#include <gtest/gtest.h>

#include <limits>

namespace torumea {
namespace {

using namespace test_rows;

// 100 @ 1,500 + 250 + 25, 200 @ 1,420 + 350 + 35, 100 @ 1,610 + 250 + 25.
std::vector<journal_row> worked_example(std::string code = "7203") {
    // Fees are part of the cost: 150,275 + 284,385 + 161,275 = 595,935 for 400 shares. Row 2
    // passes no name and row 3 a shorter one, so a test can tell which row a holding's name came
    // from.
    return {buy(1, day(2025, 4, 1), code, 100, 1500, 250, 25, "トヨタ自動車"),
            buy(2, day(2025, 5, 12), code, 200, 1420, 350, 35),
            buy(3, day(2025, 6, 2), code, 100, 1610, 250, 25, "トヨタ")};
}

// The fault is checked too, so a flagged holding cannot pass for one whose figures are merely
// zero.
void expect_holding(const holding& h, std::string_view code, std::int64_t shares, std::int64_t cost,
                    std::int64_t unit) {
    EXPECT_EQ(h.code, code);
    EXPECT_EQ(h.fault, holding_fault::none);
    EXPECT_EQ(h.shares, shares);
    EXPECT_EQ(h.cost, cost);
    EXPECT_EQ(h.unit_cost, unit);
}

// A flagged holding carries zeros, not the totals reached before the bad row; fault_seq names that
// row.
void expect_flagged(const holding& h, std::string_view code, holding_fault fault,
                    std::int64_t seq) {
    EXPECT_EQ(h.code, code);
    EXPECT_EQ(h.fault, fault);
    EXPECT_EQ(h.fault_seq, seq);
    EXPECT_EQ(h.shares, 0);
    EXPECT_EQ(h.cost, 0);
    EXPECT_EQ(h.unit_cost, 0);
}

TEST(Holdings, BuysWithFeesAndAPartialSaleGiveTheWorkedFigures) {
    std::vector<journal_row> rows = worked_example();
    std::vector<holding> held = work_out_holdings(rows);
    ASSERT_EQ(held.size(), 1u);
    // The unit cost is rounded up: 595,935 / 400 = 1,489.84 gives 1,490.
    expect_holding(held[0], "7203", 400, 595935, 1490);
    EXPECT_EQ(held[0].name, "トヨタ"); // the latest name used
    EXPECT_EQ(held[0].commission, 850);
    EXPECT_EQ(held[0].consumption_tax, 85);

    rows.push_back(sell(4, day(2025, 7, 1), "7203", 250));
    held = work_out_holdings(rows);
    ASSERT_EQ(held.size(), 1u);
    // After a sale the cost is the shares left at the rounded unit, 150 × 1,490 = 223,500, not the
    // old cost less the sale's, 595,935 - 372,500 = 223,435.
    expect_holding(held[0], "7203", 150, 223500, 1490);
    EXPECT_EQ(held[0].commission, 318);     // 850 × 150 / 400, rounded down
    EXPECT_EQ(held[0].consumption_tax, 31); // 85 × 150 / 400

    rows.push_back(buy(5, day(2025, 7, 2), "7203", 50, 1550, 250, 25));
    held = work_out_holdings(rows);
    // The buy adds 77,500 + 275 to 223,500; 301,275 / 200 = 1,506.4 rounds up to 1,507.
    expect_holding(held[0], "7203", 200, 301275, 1507);
}

TEST(Holdings, SecuritiesAreKeptApartAndTradesWithoutACodeHoldNothing) {
    std::vector<journal_row> rows = worked_example("7203");
    const std::vector<journal_row> other = worked_example("130A");
    for (journal_row row : other) {
        // Both examples number their rows from 1; the shift to 11, 12 and 13 keeps each seq
        // unique.
        row.seq += 10;
        rows.push_back(row);
    }
    rows.push_back(buy(20, day(2025, 6, 3), "", 100, 1000, 0, 0));
    rows.push_back(sell(21, day(2025, 6, 4), "130A", 400)); // all sold: no longer held
    journal_row deposit;
    deposit.seq = 22;
    // A deposit is no trade: even with a code filled in it must open no holding.
    deposit.kind = journal_kind::deposit;
    deposit.code = "9999";
    rows.push_back(deposit);
    const std::vector<holding> held = work_out_holdings(rows);
    ASSERT_EQ(held.size(), 1u);
    expect_holding(held[0], "7203", 400, 595935, 1490);
}

TEST(Holdings, OnOneDateTheBuysCountBeforeTheSalesWhateverTheOrderTyped) {
    // Taken as typed, row 2 would sell 150 shares with 100 held and flag the holding. By date, row
    // 4 leads: 160,000 + 100,000 + 130,000 = 390,000.
    const std::vector<journal_row> rows = {
        buy(1, day(2025, 4, 1), "7203", 100, 1000, 0, 0),
        sell(2, day(2025, 4, 2), "7203", 150), // typed before the buy of its day
        buy(3, day(2025, 4, 2), "7203", 100, 1300, 0, 0),
        buy(4, day(2025, 3, 31), "7203", 100, 1600, 0, 0), // typed late, counts first
    };
    const std::vector<holding> held = work_out_holdings(rows);
    ASSERT_EQ(held.size(), 1u);
    // 300 shares at 390,000 → 1,300; 150 sold; 150 remain at 195,000.
    expect_holding(held[0], "7203", 150, 195000, 1300);
}

TEST(Holdings, UndoneRowsDoNotCount) {
    std::vector<journal_row> rows = worked_example();
    rows.push_back(sell(4, day(2025, 7, 1), "7203", 250));
    // An undo is a row of its own that names the seq it cancels. The cancelled rows stay in the
    // vector, and work_out_holdings has to pass over them itself, leaving rows 1 and 2.
    rows.push_back(undo(5, 4));
    rows.push_back(undo(6, 3));
    const std::vector<holding> held = work_out_holdings(rows);
    ASSERT_EQ(held.size(), 1u);
    expect_holding(held[0], "7203", 300, 434660, 1449); // 1,448.87 up
    // The shorter name came with row 3, so undoing that row brings back the name from row 1.
    EXPECT_EQ(held[0].name, "トヨタ自動車");
    // Filtering the rows beforehand must make no difference to the result.
    EXPECT_EQ(work_out_holdings(in_effect(rows))[0].cost, 434660);
    // Taken in place, the rows in effect are the same rows.
    const std::vector<journal_row> kept = in_effect(rows);
    const std::vector<journal_row> moved = in_effect(std::vector<journal_row>(rows));
    ASSERT_EQ(moved.size(), kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(moved[i].seq, kept[i].seq);
}

TEST(Holdings, ASplitCountsFromItsDateOnBeforeThatDatesTrades) {
    std::vector<journal_row> rows = worked_example();
    rows.push_back(sell(4, day(2025, 7, 1), "7203", 250));
    // The sale typed first of its day still sells split shares.
    rows.push_back(sell(5, day(2025, 8, 1), "7203", 300));
    // The arguments are the new count, then the old: 3 for 1. Were the split not applied first,
    // row 5 would sell 300 of 150 shares and be flagged.
    rows.push_back(split(6, day(2025, 8, 1), "7203", 3, 1));
    std::vector<holding> held = work_out_holdings(rows);
    ASSERT_EQ(held.size(), 1u);
    // 150 → 450 at 223,500 → unit 497; 300 sold; 150 remain at 74,550.
    expect_holding(held[0], "7203", 150, 74550, 497);

    // A merge that comes out whole leaves the cost alone: 150 / 10 = 15 shares, still at 74,550.
    rows.push_back(split(7, day(2025, 9, 1), "7203", 1, 10));
    held = work_out_holdings(rows);
    expect_holding(held[0], "7203", 15, 74550, 4970);
}

// The fraction's cost leaves the holding at the split and is picked up by a later sale of 0
// shares, so the cost of the remaining shares and that of the cash sale add up to the original
// 301,875.
TEST(Holdings, ASplitWithAFractionKeepsTheWholeSharesAndTheFractionsSaleTakesItsCost) {
    // 151 shares at 301,875 merged 2 → 1: 75 kept, half a share sold for cash.
    std::vector<journal_row> rows = {buy(1, day(2025, 4, 1), "7203", 151, 1990, 1000, 385),
                                     split(2, day(2025, 10, 1), "7203", 1, 2)};
    std::vector<holding> held = work_out_holdings(rows);
    ASSERT_EQ(held.size(), 1u);
    // The fraction: 301,875 × 1 ÷ 151 = 1,999 (truncated); the 75 shares keep 299,876.
    expect_holding(held[0], "7203", 75, 299876, 3999);
    // The fees stay whole at 1,000 + 385: the fraction takes no part of them, where an ordinary
    // sale lowers them in proportion.
    EXPECT_EQ(held[0].commission + held[0].consumption_tax, 1375);
    rows.push_back(sell(3, day(2025, 10, 1), "7203", 0, 0));
    rows.back().amount = 1950; // 端数株式処分代金
    rows.push_back(sell(4, day(2025, 11, 4), "7203", 75, 4100));
    const sale_costs costs = costs_of_sales(rows);
    EXPECT_EQ(costs.at(3), 1999);
    // That is 299,925, which is 49 more than the 299,876 left in the holding; selling the last
    // share still has to end it without a fault.
    EXPECT_EQ(costs.at(4), 3999 * 75); // the unit cost, rounded up, as any sale takes it
    EXPECT_TRUE(work_out_holdings(rows).empty());
    // A split without a fraction leaves nothing for a later 0-share sale.
    rows = {buy(1, day(2025, 4, 1), "7203", 100, 1000, 0, 0),
            split(2, day(2025, 5, 1), "7203", 2, 1), sell(3, day(2025, 5, 2), "7203", 0, 0)};
    // The map's at() throws for a missing key, so the sale must have an entry even when its cost
    // is 0.
    EXPECT_EQ(costs_of_sales(rows).at(3), 0);
    expect_holding(work_out_holdings(rows)[0], "7203", 200, 100000, 500);
}

TEST(Holdings, ARowThatWouldGoWrongFlagsItsHoldingAndTheRestAreStillWorkedOut) {
    std::vector<journal_row> rows = worked_example("7203");
    // The third buy is dated June 2, so 301 is one too many here although 400 are bought in all.
    rows.push_back(sell(4, day(2025, 6, 1), "7203", 301)); // 300 held on that date
    rows.push_back(buy(5, day(2025, 4, 1), "6758", 155, 1000, 0, 0));
    rows.push_back(split(6, day(2025, 5, 1), "6758", 1, 10)); // 15.5 shares: 15 kept
    rows.push_back(
        buy(7, day(2025, 4, 1), "9984", 1, std::numeric_limits<std::int64_t>::max(), 0, 0));
    // Row 7 alone just fits in 64 bits; adding 1 overflows the total, so the fault names row 8.
    rows.push_back(buy(8, day(2025, 4, 2), "9984", 1, 1, 0, 0));
    rows.push_back(buy(9, day(2025, 4, 1), "8306", 100, 800, 0, 0));
    // Splitting into 0 shares is out of range even for a code that was never bought, and the code
    // is still listed.
    rows.push_back(split(10, day(2025, 4, 1), "4063", 0, 1));
    rows.push_back(sell(11, {}, "9432", 1)); // undated: counts first
    rows.push_back(buy(12, day(2025, 4, 1), "9432", 100, 150, 0, 0));
    const std::vector<holding> held = work_out_holdings(rows);
    // Holdings come out in order of code, whatever the order of the rows: 4063 leads although its
    // row is the tenth.
    ASSERT_EQ(held.size(), 6u);
    expect_flagged(held[0], "4063", holding_fault::out_of_range, 10);
    expect_holding(held[1], "6758", 15, 150000, 10000); // the half share took 5,000
    expect_flagged(held[2], "7203", holding_fault::sold_beyond_held, 4);
    // Names are still followed after a fault: this one comes from row 3, dated the day after the
    // bad sale.
    EXPECT_EQ(held[2].name, "トヨタ");
    expect_holding(held[3], "8306", 100, 80000, 800);
    // The buy of 100 shares in row 12 counts later and does not clear the fault.
    expect_flagged(held[4], "9432", holding_fault::sold_beyond_held, 11);
    expect_flagged(held[5], "9984", holding_fault::out_of_range, 8);
}

TEST(Holdings, ARowIsCheckedBeforeItIsWritten) {
    std::vector<journal_row> rows = worked_example();
    rows.push_back(buy(4, day(2025, 4, 1), "6758", 155, 1000, 0, 0));
    rows.push_back(sell(5, day(2025, 7, 1), "7203", 250));
    rows.push_back(undo(6, 5));
    // The row to check is passed beside the journal's rows, with seq 0 as it has no number yet.
    // 400 shares become 40, and 595,935 / 40 = 14,898.4 rounds up to 14,899.
    const holding even = holding_with(rows, split(0, day(2025, 8, 1), "7203", 1, 10));
    expect_holding(even, "7203", 40, 595935, 14899); // the undone sale does not count
    const holding uneven = holding_with(rows, split(0, day(2025, 8, 1), "6758", 1, 10));
    expect_holding(uneven, "6758", 15, 150000, 10000);
    // A valid split of something not held is no fault: the holding comes back empty under the code
    // asked for.
    const holding none = holding_with(rows, split(0, day(2025, 8, 1), "9999", 2, 1));
    expect_holding(none, "9999", 0, 0, 0);
}

TEST(Holdings, RowsWithFiguresAtTheEdgesOfSixtyFourBitsAreFlaggedNeverThrown) {
    constexpr std::int64_t min64 = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t max64 = std::numeric_limits<std::int64_t>::max();
    const std::int64_t edges[] = {min64, -1, 0, 1, max64};
    std::vector<journal_row> rows;
    std::int64_t seq = 0;
    for (const std::int64_t a : edges) {
        for (const std::int64_t b : edges) {
            // seq grows by four for each pair, so the codes run E0, E4, E8 and so on; one pair's
            // fault cannot hide another's.
            const std::string code = "E" + std::to_string(seq);
            // An ordinary holding comes first, so the edge figures meet shares and a cost already
            // there.
            rows.push_back(buy(++seq, day(2025, 1, 6), code, 100, 10, 0, 0));
            // At a price of 1, shares × price stays within 64 bits for each edge; the amount is
            // then overwritten with b.
            journal_row odd = buy(++seq, day(2025, 1, 7), code, a, 1, b, a);
            odd.amount = b;
            rows.push_back(odd);
            rows.push_back(split(++seq, day(2025, 1, 8), code, a, b));
            journal_row sale = sell(++seq, day(2025, 1, 9), code, 1);
            sale.shares = b;
            rows.push_back(sale);
        }
    }
    std::vector<holding> held;
    ASSERT_NO_THROW(held = work_out_holdings(rows));
    for (const holding& h : held) {
        SCOPED_TRACE(h.code);
        if (h.fault != holding_fault::none) {
            EXPECT_EQ(h.shares, 0);
            EXPECT_EQ(h.cost, 0);
            // Going on here also keeps the division below from meeting 0 shares.
            continue;
        }
        EXPECT_GT(h.shares, 0);
        EXPECT_GE(h.cost, 0);
        // The division truncates while the unit cost is rounded up, so the unit may be one higher:
        // 1,490 against 1,489 in the worked example.
        EXPECT_GE(h.unit_cost, h.cost / h.shares);
        EXPECT_LE(h.commission + h.consumption_tax, h.cost);
    }
}

TEST(Holdings, NoRowsNoHoldings) {
    EXPECT_TRUE(work_out_holdings({}).empty());
}

} // namespace
} // namespace torumea
