// The average acquisition cost of one security: buys, sales, splits and the edges of 64 bits.
#include "core/tax/cost_basis.h"

#include "core/numbers/numbers.h"

#include <gtest/gtest.h>

#include <limits>

namespace torumea {
namespace {

// Divided by 3 this leaves 1, which the tests below use to force a unit cost to round up.
constexpr std::int64_t max64 = std::numeric_limits<std::int64_t>::max();

// 100 @ 1,500 + 275, 200 @ 1,420 + 385, 100 @ 1,610 + 275.
cost_basis worked_example() {
    // buy takes the total paid with the fee in it, not a price: 150,275 + 284,385 + 161,275 =
    // 595,935 for 400 shares.
    cost_basis basis;
    basis.buy(100, 100 * 1500 + 275);
    basis.buy(200, 200 * 1420 + 385);
    basis.buy(100, 100 * 1610 + 275);
    return basis;
}

// Checks cost and unit apart because neither follows from the other: after buys the cost is exact,
// 595,935, while 400 × 1,490 is 596,000. A holding without shares has a unit cost of 0.
void expect_basis(const cost_basis& basis, std::int64_t shares, std::int64_t cost,
                  std::int64_t unit) {
    EXPECT_EQ(basis.shares(), shares);
    EXPECT_EQ(basis.cost(), cost);
    EXPECT_EQ(basis.unit_cost(), unit);
}

TEST(CostBasis, BuysWithFeesAreKeptExactAndTheUnitRoundsUp) {
    const cost_basis basis = worked_example();
    expect_basis(basis, 400, 595935, 1490); // 1,489.84 rounded up
}

TEST(CostBasis, APartialSaleTakesTheUnitCostAndCarriesTheRemainderAtIt) {
    cost_basis basis = worked_example();
    // 250 × 1,490. What remains is restated as 150 × 1,490 = 223,500, not the 223,435 that
    // subtracting from the exact cost would leave.
    EXPECT_EQ(basis.sell(250), 372500);
    expect_basis(basis, 150, 223500, 1490);
    EXPECT_EQ(basis.sell(0), 0);
    expect_basis(basis, 150, 223500, 1490);
    EXPECT_EQ(basis.sell(150), 223500);
    expect_basis(basis, 0, 0, 0);
}

TEST(CostBasis, BuysAfterASaleAverageWithTheCarriedCost) {
    cost_basis basis = worked_example();
    basis.sell(250);
    // 77,775 is added to the carried 223,500, not to the exact cost from before the sale: 301,275
    // over 200 shares.
    basis.buy(50, 50 * 1550 + 275);
    expect_basis(basis, 200, 301275, 1507); // 1,506.375 rounded up
    // 120 × 1,507, which leaves 80 × 1,507 = 120,560.
    EXPECT_EQ(basis.sell(120), 180840);
    expect_basis(basis, 80, 120560, 1507);
    // The rounding up makes the last sale take a little more than the exact cost left.
    EXPECT_EQ(basis.sell(80), 120560);
    expect_basis(basis, 0, 0, 0);
}

TEST(CostBasis, SellingBeyondTheSharesHeldIsRefused) {
    cost_basis basis = worked_example();
    // One share more than the 400 held. Both refusals must leave the holding untouched, which the
    // check after them shows.
    EXPECT_THROW(basis.sell(401), calc_error);
    EXPECT_THROW(basis.sell(-1), calc_error);
    expect_basis(basis, 400, 595935, 1490);
    EXPECT_THROW(cost_basis{}.sell(1), calc_error);
}

TEST(CostBasis, ABuyNeedsSharesAndACost) {
    cost_basis basis;
    EXPECT_THROW(basis.buy(0, 100), calc_error);
    EXPECT_THROW(basis.buy(-1, 100), calc_error);
    EXPECT_THROW(basis.buy(1, -1), calc_error);
    expect_basis(basis, 0, 0, 0);
    // A cost of zero is accepted, unlike zero shares, and gives a unit cost of 0.
    basis.buy(1, 0);
    expect_basis(basis, 1, 0, 0);
}

// One ratio, to new shares for every from old ones, and the holding expected after it. The name
// becomes part of the test's name.
struct split_case {
    const char* name;
    std::int64_t to, from;
    std::int64_t shares, cost, unit; // after the split of 150 shares at 223,500
};

class CostBasisSplit : public testing::TestWithParam<split_case> {};

// A split changes the share count and leaves the total cost alone; only the unit is worked out
// again. For 3 for 2, 150 shares become 225, and 223,500 ÷ 225 = 993.33 gives 994.
TEST_P(CostBasisSplit, SharesTimesTheRatioAndTheUnitReworkedUp) {
    const split_case& c = GetParam();
    cost_basis basis = worked_example();
    basis.sell(250);
    basis.split(c.to, c.from);
    expect_basis(basis, c.shares, c.cost, c.unit);
    // A sale after the split still keeps the unit cost of what remains.
    const std::int64_t sold = c.shares / 3;
    // For 3 for 2 this sells 75 at 994 = 74,550 and carries 150 × 994 = 149,100.
    EXPECT_EQ(basis.sell(sold), c.unit * sold);
    expect_basis(basis, c.shares - sold, c.unit * (c.shares - sold), c.unit);
}

// googletest needs each name to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Ratios, CostBasisSplit,
    testing::Values(split_case{"two_for_one", 2, 1, 300, 223500, 745},
                    split_case{"three_for_one", 3, 1, 450, 223500, 497}, // 496.67 up
                    split_case{"three_for_two", 3, 2, 225, 223500, 994}, // 993.33 up
                    split_case{"one_for_ten", 1, 10, 15, 223500, 14900},
                    split_case{"one_for_one", 1, 1, 150, 223500, 1490}),
    [](const testing::TestParamInfo<split_case>& info) { return std::string(info.param.name); });

TEST(CostBasis, ASplitThatLeavesAFractionOrHasNoRatioIsRefused) {
    cost_basis basis;
    basis.buy(155, 155 * 1000);
    EXPECT_THROW(basis.split(1, 10), calc_error); // 15.5 shares
    EXPECT_THROW(basis.split(3, 2), calc_error);  // 232.5 shares
    EXPECT_THROW(basis.split(0, 1), calc_error);
    EXPECT_THROW(basis.split(1, 0), calc_error);
    // Two negatives would divide to a plausible 2 for 1, so the signs have to be checked one by
    // one.
    EXPECT_THROW(basis.split(-2, -1), calc_error);
    expect_basis(basis, 155, 155000, 1000);
    cost_basis none;
    // With no shares there is no fraction to leave, so the ratio that failed for 155 passes here.
    none.split(1, 10);
    expect_basis(none, 0, 0, 0);
}

// A holding, a ratio, and what is expected: the cost returned for the fraction, then the whole
// shares kept with their cost and unit.
struct fraction_case {
    const char* name;
    std::int64_t shares, cost, to, from;
    std::int64_t fraction_cost, kept, kept_cost, kept_unit;
};

class CostBasisFraction : public testing::TestWithParam<fraction_case> {};

// The fraction is the remainder of shares × to ÷ from, and its cost is cost × remainder ÷ (shares
// × to), truncated. For 155 shares at 1 for 10 the remainder is 5, so 155,000 × 5 ÷ 155 = 5,000
// goes with the fraction and 15 shares keep 150,000.
TEST_P(CostBasisFraction, TheFractionTakesItsShareOfTheCostAndTheKeptSharesTheRest) {
    const fraction_case& c = GetParam();
    cost_basis basis;
    basis.buy(c.shares, c.cost);
    EXPECT_EQ(basis.split_with_fraction(c.to, c.from), c.fraction_cost);
    expect_basis(basis, c.kept, c.kept_cost, c.kept_unit);
    // With the two checks above, this shows that no yen is lost or added; the truncated part stays
    // with the kept shares.
    EXPECT_EQ(c.fraction_cost + c.kept_cost, c.cost);
}

// The last two rows are the edges: no remainder returns 0, and 5 shares at 1 for 10 leave no whole
// share, so the fraction takes the full cost.
INSTANTIATE_TEST_SUITE_P(
    Ratios, CostBasisFraction,
    testing::Values(
        // 155 → 15.5: 5 tenths of 155 new tenths.
        fraction_case{"one_for_ten", 155, 155000, 1, 10, 5000, 15, 150000, 10000},
        // 155 → 232.5: 155,000 × 1 ÷ 465 = 333.33.
        fraction_case{"three_for_two", 155, 155000, 3, 2, 333, 232, 154667, 667},
        // The worked holding, 150 → 21 3/7: 223,500 × 3 ÷ 150.
        fraction_case{"one_for_seven", 150, 223500, 1, 7, 4470, 21, 219030, 10430},
        fraction_case{"no_fraction", 150, 223500, 3, 1, 0, 450, 223500, 497},
        fraction_case{"every_share_a_fraction", 5, 5001, 1, 10, 5001, 0, 0, 0}),
    [](const testing::TestParamInfo<fraction_case>& info) { return std::string(info.param.name); });

TEST(CostBasis, AFractionSplitWithoutARatioOrBeyond64BitsIsRefusedAndChangesNothing) {
    cost_basis basis;
    basis.buy(155, 155000);
    EXPECT_THROW(basis.split_with_fraction(0, 1), calc_error);
    EXPECT_THROW(basis.split_with_fraction(1, 0), calc_error);
    EXPECT_THROW(basis.split_with_fraction(-3, -2), calc_error);
    expect_basis(basis, 155, 155000, 1000);

    cost_basis shares;
    // Two thirds of max64 would fit in 64 bits, but twice max64 does not, and the split is
    // refused.
    shares.buy(max64, max64);
    EXPECT_THROW(shares.split_with_fraction(2, 3), calc_error);
    expect_basis(shares, max64, max64, 1);
    // The fraction's share of a cost at the edge of 64 bits, through a 128-bit product.
    cost_basis wide;
    // 3 shares at 1 for 2 give one whole share and one half, so the fraction is one of three
    // halves and takes a third of the cost, truncated.
    wide.buy(3, max64);
    EXPECT_EQ(wide.split_with_fraction(1, 2), max64 / 3);
    expect_basis(wide, 1, max64 - max64 / 3, max64 - max64 / 3);
    cost_basis none;
    // shares × to is 0 here, so the answer must come without dividing by it.
    EXPECT_EQ(none.split_with_fraction(1, 10), 0);
    expect_basis(none, 0, 0, 0);
}

TEST(CostBasis, OverflowIsAnErrorAndChangesNothing) {
    cost_basis basis;
    // The cost is already at the limit, so one more yen overflows it while the share count stays
    // small.
    basis.buy(1, max64);
    EXPECT_THROW(basis.buy(1, 1), calc_error);
    expect_basis(basis, 1, max64, max64);

    cost_basis shares;
    // A zero cost leaves the share count as the only figure that can overflow.
    shares.buy(max64, 0);
    EXPECT_THROW(shares.buy(1, 0), calc_error);
    EXPECT_THROW(shares.split(2, 1), calc_error);
    expect_basis(shares, max64, 0, 0);

    // The unit rounded up times all the shares exceeds the exact cost and the range.
    cost_basis near_max;
    // max64 is 3 × (max64 / 3) + 1, so the unit rounds up and three of them come to max64 + 2.
    near_max.buy(3, max64);
    EXPECT_EQ(near_max.unit_cost(), max64 / 3 + 1);
    EXPECT_THROW(near_max.sell(3), calc_error);
    expect_basis(near_max, 3, max64, max64 / 3 + 1);
    // Two units still fit, and the share left is restated at the rounded-up unit.
    EXPECT_EQ(near_max.sell(2), 2 * (max64 / 3 + 1));
    expect_basis(near_max, 1, max64 / 3 + 1, max64 / 3 + 1);
}

} // namespace
} // namespace torumea
