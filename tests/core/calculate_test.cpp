// Commission, consumption tax, transfer tax and break-even price.
#include "core/tax/calculate.h"

#include "core/numbers/number_text.h"
#include "core/numbers/numbers.h"
#include "core/tax/transfer_tax.h"

#include <gtest/gtest.h>

namespace torumea {
namespace {

constexpr std::uint8_t market = market_order;
constexpr std::uint8_t limit = limit_order;

TEST(RateSchedule, DefaultSettings) {
    const global_ram ram = default_ram();
    const struct {
        std::int32_t amount, market, limit;
    } cases[] = {
        {0, 1400, 2000},          {1000000, 1400, 2000},    {1401000, 1401, 2000},
        {2000000, 2000, 2500},    {5000000, 5000, 6250},    {12345678, 12345, 15432},
        {19999999, 19999, 20000}, {25000000, 20000, 20000}, {2147483647, 20000, 20000},
        {1400000, 1400, 2000},    {16000000, 16000, 20000}, {-5000000, 1400, 2000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(calc_fee(ram, c.amount, market), c.market) << c.amount;
        EXPECT_EQ(calc_fee(ram, c.amount, limit), c.limit) << c.amount;
        EXPECT_EQ(calc_fee(ram, c.amount, 1), c.limit) << "any nonzero flag is a limit order";
    }
}

TEST(RateSchedule, FurtherDiscountOfTen) {
    global_ram ram = default_ram();
    ram.more_ritu = 10;
    const struct {
        std::int32_t amount, market_floor, market_below, limit_floor, limit_below;
    } cases[] = {
        {1234567, 1400, 1260, 2000, 1800},      {1555556, 1400, 1399, 2000, 1800},
        {5000000, 4500, 4500, 5625, 5625},      {12345678, 11110, 11110, 13888, 13888},
        {25000000, 18000, 18000, 18000, 18000},
    };
    for (const auto& c : cases) {
        ram.mini_sw = 0;
        EXPECT_EQ(calc_fee(ram, c.amount, market), c.market_floor) << c.amount;
        EXPECT_EQ(calc_fee(ram, c.amount, limit), c.limit_floor) << c.amount;
        ram.mini_sw = 1;
        EXPECT_EQ(calc_fee(ram, c.amount, market), c.market_below) << c.amount;
        EXPECT_EQ(calc_fee(ram, c.amount, limit), c.limit_below) << c.amount;
    }
}

TEST(RateSchedule, OtherDiscountsAtMarket) {
    global_ram ram = default_ram();
    const struct {
        float more_ritu;
        std::int32_t five_million, one_million_floor, one_million_below;
    } cases[] = {
        {100, 1400, 1400, 0},    {33.3f, 3335, 1400, 933}, {12.5f, 4375, 1400, 1225},
        {-10, 5500, 1540, 1540}, {150, 1400, 1400, -700},  {33.375f, 3331, 1400, 932},
    };
    for (const auto& c : cases) {
        ram.more_ritu = c.more_ritu;
        ram.mini_sw = 0;
        EXPECT_EQ(calc_fee(ram, 5000000, market), c.five_million) << c.more_ritu;
        EXPECT_EQ(calc_fee(ram, 1000000, market), c.one_million_floor) << c.more_ritu;
        ram.mini_sw = 1;
        EXPECT_EQ(calc_fee(ram, 1000000, market), c.one_million_below) << c.more_ritu;
    }
    // A negative discount may pass the maximum: it is not applied again.
    ram.more_ritu = -10;
    EXPECT_EQ(calc_fee(ram, 30000000, market), 22000);
}

TEST(RateSchedule, FourDecimalRoundingAndPrecision) {
    global_ram ram = default_ram();
    ram.nari_ritu = text_to_single("0.13125"); // k = 0.1312
    EXPECT_EQ(calc_fee(ram, 1089939, market), 1430);
    EXPECT_EQ(calc_fee(ram, 1089938, market), 1429);
    // Exactly 0.00005 below a whole yen: double precision throughout gives the whole yen.
    ram.nari_ritu = text_to_single("0.105");
    ram.nari_mini = 0;
    EXPECT_EQ(calc_fee(ram, 1607619, market), 1688);
}

TEST(RateSchedule, MinimumAboveMaximum) {
    global_ram ram = default_ram();
    ram.nari_mini = 5000;
    ram.nari_max = 3000;
    EXPECT_EQ(calc_fee(ram, 1000000, market), 5000);
    EXPECT_EQ(calc_fee(ram, 4000000, market), 5000);
    EXPECT_EQ(calc_fee(ram, 5000000, market), 3000);
    EXPECT_EQ(calc_fee(ram, 9000000, market), 3000);
}

TEST(RateSchedule, OverflowFails) {
    global_ram ram = default_ram();
    ram.nari_ritu = 150;
    EXPECT_EQ(calc_fee(ram, 1431655765, market), 20000);
    EXPECT_THROW(calc_fee(ram, 1431655766, market), calc_error);
    ram.nari_ritu = 1e30f; // times 10,000 leaves the fixed-point range
    EXPECT_THROW(calc_fee(ram, 1, market), calc_error);
    ram = default_ram();
    ram.more_ritu = -1e30f;
    EXPECT_THROW(calc_fee(ram, 1, market), calc_error);
    ram.more_ritu = -1e8f; // a discounted commission beyond the 32-bit range
    EXPECT_THROW(calc_fee(ram, 25000000, market), calc_error);
}

TEST(FlatTable, FirstRowWhoseBoundReachesTheAmount) {
    global_ram ram = default_ram();
    ram.fee_sw = 1;
    ram.more_ritu = 50; // ignored by the flat table, like the minima and maxima
    ram.nari_mini = 99999;
    const struct {
        std::int32_t amount, fee;
    } cases[] = {
        {-5, 200},        {0, 200},         {1, 200},           {100000, 200},  {100001, 250},
        {200001, 420},    {999999, 800},    {1000000, 800},     {1500000, 950}, {1500001, 1500},
        {30000000, 1500}, {30000001, 1575}, {2147483647, 1575},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(calc_fee(ram, c.amount, market), c.fee) << c.amount;
        EXPECT_EQ(calc_fee(ram, c.amount, limit), c.fee) << c.amount;
    }
    // The last row catches everything above, whatever its bound.
    ram.fix_level[9] = 0;
    EXPECT_EQ(calc_fee(ram, 40000000, market), 1575);
    ram.fix_level[9] = 5;
    EXPECT_EQ(calc_fee(ram, 40000000, market), 1575);
    // Rows need not be in order: the first match in index order wins.
    ram.fix_level[0] = 50000000;
    EXPECT_EQ(calc_fee(ram, 40000000, market), 200);
}

TEST(FlatTable, OnlyOneSelectsIt) {
    global_ram ram = default_ram();
    for (int sw : {0, 2, 255}) {
        ram.fee_sw = static_cast<std::uint8_t>(sw);
        EXPECT_EQ(calc_fee(ram, 5000000, market), 5000) << sw;
    }
}

TEST(ConsumptionTax, OneTwentiethWithTheSinglesExcess) {
    global_ram ram = default_ram();
    EXPECT_EQ(calc_consumption_tax(ram, 1400), 0);
    ram.sotozei_sw = 1;
    const struct {
        std::int32_t commission, tax;
    } cases[] = {{1400, 70},
                 {2000, 100},
                 {1575, 78},
                 {950, 47},
                 {15432, 771},
                 {19, 0},
                 {20, 1},
                 {20000, 1000},
                 {0, 0},
                 {-30, -1},
                 {67041758, 3352087},
                 {67041759, 3352088},
                 {2147483647, 107374183}};
    for (const auto& c : cases) EXPECT_EQ(calc_consumption_tax(ram, c.commission), c.tax);
    ram.sotozei_sw = 7; // any nonzero value adds the tax
    EXPECT_EQ(calc_consumption_tax(ram, 1400), 70);
}

TEST(TransferTax, GainTimesRateCutTowardZero) {
    global_ram ram = default_ram();
    const struct {
        std::int32_t cost, proceeds, tax_p, tax;
    } cases[] = {
        {1001400, 1198600, 10, 19720},
        {1001400, 1198600, 20, 39440},
        {0, 12345, 10, 1234},
        {0, 12345, 20, 2469},
        {0, 12345, 101, 12468},
        {0, 12345, -10, -1234},
        {1000000, 1000000, 10, 0},
        {1000000, 999999, 10, 0},
        {0, 2147483647, 100, 2147483647},
        {100, 101, 10, 0},
    };
    for (const auto& c : cases) {
        ram.tax_p = c.tax_p;
        EXPECT_EQ(calc_transfer_tax(ram, c.cost, c.proceeds), c.tax)
            << c.proceeds << " " << c.tax_p;
    }
    ram.tax_p = 10;
    EXPECT_THROW(calc_transfer_tax(ram, -2000000000, 2000000000), calc_error);
    ram.tax_p = 101;
    EXPECT_THROW(calc_transfer_tax(ram, 0, 2147483647), calc_error);
}

// Today's 20.315 %, as a broker withholds it: 5 % 住民税 and 15.315 % 所得税及び復興特別所得税,
// each the gain times its rate in thousandths / 100,000, toward zero. Against one step of
// 20.315 % the sum can be a yen lower: a gain of 5 gives 0 (0.25 + 0.76575), where one step gave
// 1 (1.01575); the other cases below give what one step gave.
TEST(TransferTax, ExactRateInThousandths) {
    global_ram ram = default_ram();
    ram.tax_p = 20;
    ram.tax_p_milli = 20315;
    const struct {
        std::int32_t cost, proceeds, tax;
    } cases[] = {
        {0, 56880, 11555},          // 11,555.172
        {0, 200000, 40630},         // exactly whole
        {0, 3746, 760},             // 760.9999, just below a yen
        {0, 4, 0},                  // 0.8126
        {0, 5, 0},                  // 0.25 + 0.76575, each cut to 0
        {0, 2147483647, 436261302}, // the largest gain
        {1235540, 1298460, 12782},  // a sale's gain of 62,920
        {1000000, 1000000, 0},      // no gain
        {1000000, 950000, 0},       // a loss
    };
    for (const auto& c : cases)
        EXPECT_EQ(calc_transfer_tax(ram, c.cost, c.proceeds), c.tax) << c.proceeds - c.cost;

    ram.tax_p_milli = -500; // a negative rate: toward zero
    EXPECT_EQ(calc_transfer_tax(ram, 0, 1001), -5);
    // The edge of the range: 5 % and 95.001 % of 2,147,462,174 are 107,373,108.7 and
    // 2,040,110,539.9, together 2,147,483,647 where one step made 2,147,483,648.
    ram.tax_p_milli = 100001;
    EXPECT_EQ(calc_transfer_tax(ram, 0, 2147462173), 2147483646);
    EXPECT_EQ(calc_transfer_tax(ram, 0, 2147462174), 2147483647);
    EXPECT_THROW(calc_transfer_tax(ram, 0, 2147462175), calc_error);
    ram.tax_p_milli = 2147483647;
    EXPECT_THROW(calc_transfer_tax(ram, 0, 2147483647), calc_error);
}

// The two parts of an exact rate, for every caller that withholds as a broker does.
TEST(TransferTax, TwoPartsEachTruncated) {
    const struct {
        std::int64_t gain;
        std::int32_t milli;
        std::int64_t local, national;
    } cases[] = {
        {40919, 20315, 2045, 6266},                        // a sale of 1,100 shares, 1,234 to 1,274
        {56880, 20315, 2844, 8711},                        // 11,555, as one step
        {5, 20315, 0, 0},                                  // one step: 1
        {-40919, 20315, -2045, -6266},                     // toward zero on a loss
        {1000000, 5000, 50000, 0},                         // 5 %: one part
        {1001, 4500, 45, 0},                               // below 5 %: one part
        {1001, -500, -5, 0},                               // a negative rate: one part, toward zero
        {1000000000000, 20315, 50000000000, 153150000000}, // a year's net in 64 bits
    };
    for (const auto& c : cases) {
        const transfer_tax_parts parts = transfer_tax_parts_of(c.gain, transfer_tax_rate{c.milli});
        EXPECT_EQ(parts.local, c.local) << c.gain << " " << c.milli;
        EXPECT_EQ(parts.national, c.national) << c.gain << " " << c.milli;
        EXPECT_EQ(parts.total(), c.local + c.national);
    }
    EXPECT_THROW(transfer_tax_parts_of(std::int64_t{1} << 62, transfer_tax_rate{20315}),
                 calc_error);
}

// The rate as one value, whichever form the record keeps it in; its whole per cent is what
// text_to_long reads from its text.
TEST(TransferTaxRate, OneValueForBothForms) {
    global_ram ram = default_ram();
    EXPECT_EQ(transfer_tax_rate_of(ram), transfer_tax_rate{10000});
    set_transfer_tax_rate(ram, todays_transfer_tax_rate);
    EXPECT_EQ(ram.tax_p, 20);
    EXPECT_EQ(ram.tax_p_milli, std::optional<std::int32_t>(20315));
    EXPECT_EQ(transfer_tax_rate_of(ram), todays_transfer_tax_rate);
    set_transfer_tax_rate(ram, transfer_tax_rate{15000});
    EXPECT_EQ(ram.tax_p, 15);
    EXPECT_EQ(ram.tax_p_milli, std::nullopt);
    const global_ram before = ram;
    EXPECT_THROW(set_transfer_tax_rate(ram, transfer_tax_rate{std::int64_t{1} << 40}), calc_error);
    EXPECT_EQ(ram.tax_p, before.tax_p);

    for (std::int32_t milli = -30000; milli <= 30000; milli += 7) {
        EXPECT_EQ(whole_per_cent(transfer_tax_rate{milli}),
                  text_to_long(thousandths_to_text(milli)))
            << milli;
        EXPECT_EQ(text_to_transfer_tax_rate(transfer_tax_rate_to_text(transfer_tax_rate{milli})),
                  transfer_tax_rate{milli})
            << milli;
    }
    for (const std::int32_t milli : {500, 1500, 2500, -500, -1500, 2147483647, -2147483647 - 1})
        EXPECT_EQ(whole_per_cent(transfer_tax_rate{milli}),
                  text_to_long(thousandths_to_text(milli)))
            << milli;
    EXPECT_EQ(whole_per_cent(transfer_tax_rate{std::int64_t{2147483647} * 1000}), 2147483647);
}

// A rate in thousandths that is whole gives exactly what the whole per cent gives.
TEST(TransferTax, WholeRateInThousandthsIsThePerCent) {
    for (const std::int32_t per_cent : {10, 20, -10, 101}) {
        global_ram whole = default_ram();
        whole.tax_p = per_cent;
        global_ram milli = whole;
        milli.tax_p_milli = per_cent * 1000;
        for (std::int32_t gain = -3; gain < 200000; gain += 997)
            EXPECT_EQ(calc_transfer_tax(whole, 0, gain), calc_transfer_tax(milli, 0, gain))
                << per_cent << " " << gain;
    }
}

// Today's 10 % and 8 %: the single nearest to the rate / 100, with its exact value, as for the
// 5 % of the 66-line layout. 0.08 lies above its single, so from a commission of 27,975 yen
// an exact whole tax can come out one yen lower.
TEST(ConsumptionTax, SetRateUsesTheSingleNearestToItsHundredth) {
    global_ram ram = default_ram();
    ram.sotozei_sw = 1;
    const struct {
        float rate;
        std::int32_t commission, tax;
    } cases[] = {
        {10.0f, 0, 0},
        {10.0f, 9, 0},
        {10.0f, 10, 1},
        {10.0f, 1400, 140},
        {10.0f, 20000, 2000},
        {10.0f, -30, -3},
        {10.0f, 67075318, 6707531},
        {10.0f, 67075319, 6707532},
        {10.0f, 2147483647, 214748367},
        {8.0f, 19, 1},
        {8.0f, 1400, 112},
        {8.0f, 1575, 126},
        {8.0f, 27974, 2237},
        {8.0f, 27975, 2237},
        {8.0f, 50000, 3999},
        {8.0f, 2147483647, 171798687},
        {0.0f, 20000, 0},
    };
    for (const auto& c : cases) {
        ram.sotozei_ritu = c.rate;
        EXPECT_EQ(calc_consumption_tax(ram, c.commission), c.tax) << c.rate << " " << c.commission;
    }
    EXPECT_EQ(consumption_tax_factor_of(ram), 0.0);
    ram.sotozei_ritu = 10.0f;
    EXPECT_EQ(consumption_tax_factor_of(ram), static_cast<double>(0.1f));
    ram.sotozei_ritu = 8.0f;
    EXPECT_EQ(consumption_tax_factor_of(ram), static_cast<double>(0.08f));
    ram.sotozei_sw = 0; // only where it is added
    EXPECT_EQ(calc_consumption_tax(ram, 1400), 0);
    ram.sotozei_sw = 1;
    ram.sotozei_ritu = 1e30f; // beyond what a tax can hold
    EXPECT_THROW(calc_consumption_tax(ram, 1400), calc_error);
}

TEST(ConsumptionTax, FivePerCentSetIsTheLayoutsOwn) {
    global_ram layout = default_ram();
    layout.sotozei_sw = 1;
    global_ram set = layout;
    set.sotozei_ritu = 5.0f;
    EXPECT_EQ(consumption_tax_factor_of(set), consumption_tax_factor);
    for (std::int32_t commission = -1000; commission < 2147483647 - 104729;
         commission += commission < 100000 ? 1 : 104729)
        ASSERT_EQ(calc_consumption_tax(set, commission), calc_consumption_tax(layout, commission))
            << commission;
}

TEST(BreakEven, WorkedExamples) {
    const global_ram defaults = default_ram();
    global_ram taxed = defaults;
    taxed.sotozei_sw = 1;
    global_ram flat = defaults;
    flat.fee_sw = 1;
    const struct {
        const char* name;
        const global_ram& ram;
        std::int32_t price, count;
        std::uint8_t flag;
        std::int32_t expected;
    } cases[] = {
        {"A", defaults, 1000, 1000, market, 1003},
        {"B", defaults, 1000, 1000, limit, 1005},
        {"C", taxed, 1000, 1000, market, 1003},
        {"D", flat, 2000, 100, market, 2007},
        {"E", defaults, 14250, 100, market, 14279},
        {"F", defaults, 14251, 100, market, 14280},
        {"G", defaults, 150, 10000, market, 151},
        {"H", defaults, 0, 100, market, 29},
        {"negative count", defaults, 1000, -100, market, 1173},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(calc_break_even(c.ram, c.price, c.count, c.flag), c.expected) << c.name;
    }
}

// With 10 % added on both sides the worked buy needs one yen more than at 5 %.
TEST(BreakEven, TodaysConsumptionTax) {
    global_ram ram = default_ram();
    ram.sotozei_sw = 1;
    EXPECT_EQ(calc_break_even(ram, 1000, 1000, market_order), 1003);
    ram.sotozei_ritu = 10.0f;
    EXPECT_EQ(calc_break_even(ram, 1000, 1000, market_order), 1004);
    EXPECT_EQ(calc_break_even(ram, 1234, 1000, market_order), 1238);
    EXPECT_EQ(calc_break_even(ram, 1000, 1000, limit_order), 1005);
}

TEST(BreakEven, NoTryClearsTheCost) {
    global_ram ram = default_ram();
    ram.nari_ritu = 100;
    ram.nari_max = 2000000000;
    EXPECT_EQ(calc_break_even(ram, 1000, 1, market), 4001);
}

TEST(BreakEven, Failures) {
    const global_ram ram = default_ram();
    EXPECT_THROW(calc_break_even(ram, 1000, 0, market), calc_error);
    EXPECT_THROW(calc_break_even(ram, 0, 0, market), calc_error);
    EXPECT_THROW(calc_break_even(ram, 100000, 30000, market), calc_error);
    EXPECT_THROW(calc_break_even(ram, 2147480000, 1, market), calc_error); // s overflows
    global_ram stepping = ram;
    stepping.nari_ritu = 100;
    stepping.nari_max = 2000000000;
    stepping.nari_mini = 0;
    // The estimate is close to the top, so stepping upward passes 2,147,483,647.
    EXPECT_THROW(calc_break_even(stepping, 715827882, 1, market), calc_error);
}

} // namespace
} // namespace torumea
