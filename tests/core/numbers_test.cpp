// Overflow-tested amounts and the fixed-point steps.
#include "core/numbers/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace torumea {
namespace {

// The bounds are those of 32 bits. The least value is written -2147483647 - 1 because 2147483648
// does not fit an int, so the plain literal with a minus would have a wider type.
TEST(AmountArithmetic, ExactInRangeAndFailsOutside) {
    EXPECT_EQ(amount_add(2147483646, 1), 2147483647);
    EXPECT_EQ(amount_sub(-2147483647, 1), -2147483647 - 1);
    // The product is exactly -2^31, the least value, and passes. The same factors without the
    // minus give 2^31 below, one past the largest, and must fail.
    EXPECT_EQ(amount_mul(-65536, 32768), -2147483647 - 1);
    EXPECT_THROW(amount_add(2147483647, 1), calc_error);
    EXPECT_THROW(amount_sub(-2147483647 - 1, 1), calc_error);
    EXPECT_THROW(amount_mul(65536, 32768), calc_error);
    // The least value has no positive counterpart in 32 bits: its negation would be 2147483648.
    EXPECT_THROW(amount_mul(-2147483647 - 1, -1), calc_error);
}

TEST(WideArithmetic, ExactInRangeAndFailsOutside) {
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t least = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(wide_add(most - 1, 1), most);
    EXPECT_EQ(wide_sub(least + 1, 1), least);
    EXPECT_EQ(wide_mul(-4294967296, 2147483648), least);
    EXPECT_THROW(wide_add(most, 1), calc_error);
    EXPECT_THROW(wide_sub(least, 1), calc_error);
    // Taking the least value from 0 gives 2^63, one more than most, so the subtraction fails
    // although one side is only zero.
    EXPECT_THROW(wide_sub(0, least), calc_error);
    EXPECT_THROW(wide_mul(4294967296, 2147483648), calc_error);
    EXPECT_THROW(wide_mul(least, -1), calc_error);
}

TEST(ProRata, CutTowardZeroWithoutOverflowingTheProduct) {
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(pro_rata(1000, 1, 3), 333);
    EXPECT_EQ(pro_rata(1000, 2, 3), 666);
    // The product of the first two needs about 126 bits while the quotient fits again, so
    // multiplying in 64 bits before dividing would fail here.
    EXPECT_EQ(pro_rata(most, most - 1, most), most - 1);
    EXPECT_EQ(pro_rata(1000, 3, 3), 1000);
    EXPECT_EQ(pro_rata(1000, 0, 3), 0);
    // A part of 0 gives 0 even of a whole of 0, with no division by zero.
    EXPECT_EQ(pro_rata(1000, 0, 0), 0);
}

// The range is judged after rounding: 2147483647.4 becomes the largest value and passes, while
// 2147483647.5 is a tie, goes to the even 2147483648 and fails.
TEST(DoubleToLong, NearestWithHalvesToEven) {
    const struct {
        double value;
        std::int32_t expected;
    } cases[] = {{1002.8, 1003},
                 {14278.5, 14278},
                 {14279.5, 14280},
                 {-2.5, -2},
                 {250.9333, 251},
                 {-0.5, 0},
                 {2147483647.4, 2147483647},
                 {-2147483648.5, -2147483647 - 1}};
    for (const auto& c : cases) EXPECT_EQ(double_to_long(c.value), c.expected) << c.value;

    EXPECT_THROW(double_to_long(2147483647.5), calc_error);
    EXPECT_THROW(double_to_long(-2147483649.0), calc_error);
    EXPECT_THROW(double_to_long(std::numeric_limits<double>::infinity()), calc_error);
    EXPECT_THROW(double_to_long(std::nan("")), calc_error);
}

// The order of the two steps decides the yen: 1429.999968 is 14299999.68 ten-thousandths, rounds
// to 14300000 and gives 1430, where cutting at once would give 1429.
TEST(CutToYen, RoundsToFourDecimalsThenCutsTowardZero) {
    const struct {
        double value;
        std::int64_t scaled; // after fixed4_from_double
        std::int32_t expected;
    } cases[] = {{1234.567, 12345670, 1234},  {1429.999968, 14300000, 1430},
                 {0.99996, 10000, 1},         {7.99994, 79999, 7},
                 {-1.5, -15000, -1},          {-35.99997, -360000, -36},
                 {1429.99994, 14299999, 1429}};
    for (const auto& c : cases) {
        EXPECT_EQ(fixed4_from_double(c.value).scaled, c.scaled) << c.value;
        EXPECT_EQ(cut_to_yen(c.value), c.expected) << c.value;
    }
}

TEST(Fixed4, ConversionsProductsAndLimits) {
    EXPECT_EQ(fixed4_from_long(-2147483647 - 1).scaled, -21474836480000);
    EXPECT_EQ(fixed4_from_double(0.00005).scaled, 0); // 0.5 of the last place, to even
    // 1089939 times 0.1312 is 142999.9968. The scaled factors multiply to 10,000 times too much,
    // which the product divides out again.
    EXPECT_EQ(fixed4_mul(fixed4_from_long(1089939), fixed4{1312}).scaled, 1429999968);
    EXPECT_EQ(fixed4_mul(fixed4{5}, fixed4{5000}).scaled, 2); // 0.00025 to even
    // The cut keeps the scale, so -1.5 becomes -1.0, held as -10000. fixed4_to_long rounds
    // instead, with halves to even: 2.5 gives 2 and 3.5 gives 4.
    EXPECT_EQ(fixed4_trunc(fixed4{-15000}).scaled, -10000);
    EXPECT_EQ(fixed4_to_long(fixed4{25000}), 2);
    EXPECT_EQ(fixed4_to_long(fixed4{35000}), 4);
    EXPECT_DOUBLE_EQ(fixed4_to_double(fixed4{12345670}), 1234.567);

    // Scaled by 10,000 this would be 1e19, past the 9.2e18 or so that 64 bits hold.
    EXPECT_THROW(fixed4_from_double(1e15), calc_error);
    EXPECT_THROW(fixed4_from_double(std::numeric_limits<double>::infinity()), calc_error);
    EXPECT_THROW(fixed4_mul(fixed4{std::numeric_limits<std::int64_t>::max()}, fixed4{20000}),
                 calc_error);
    // This is 2147483648.0, which fits the scaled 64 bits but is one past the largest 32-bit
    // result.
    EXPECT_THROW(fixed4_to_long(fixed4{21474836480000}), calc_error);
}

TEST(CheckedDivide, ZeroDivisorFailsEvenForZeroDividend) {
    EXPECT_DOUBLE_EQ(checked_divide(1.0, 4.0), 0.25);
    EXPECT_THROW(checked_divide(1.0, 0.0), calc_error);
    EXPECT_THROW(checked_divide(0.0, 0.0), calc_error);
    // A divisor other than zero can fail too: the quotient of 1e616 is beyond a double and would
    // be infinite.
    EXPECT_THROW(checked_divide(1e308, 1e-308), calc_error);
}

} // namespace
} // namespace torumea
