// Reading numbers from text and writing them back.
#include "core/numbers/number_text.h"
#include "core/numbers/numbers.h"
#include "core/numbers/typed_numbers.h"

#include <gtest/gtest.h>

#include <limits>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace torumea {
namespace {

// The value is rounded once, after the exponent is applied and with every digit counted: 25e-1 is
// 2.5 and goes to the even 2, while 0.50000000000000000001 lies just above a half and gives 1. The
// digits before the exponent may exceed 32 bits, since 12345678901e-1 is 1234567890.1 and rounds
// to 1234567890. Commas between digits are skipped wherever they stand, so 1,2,3 reads as 123.
TEST(TextToLong, AcceptedShapesRoundOnceToNearestEven) {
    const struct {
        const char* text;
        std::int32_t expected;
    } cases[] = {
        {"1,234,567", 1234567},
        {"-1,234", -1234},
        {"1,2,3", 123},
        {"  42  ", 42},
        {".5", 0},
        {"7.", 7},
        {"2.5", 2},
        {"3.5", 4},
        {"-2.5", -2},
        {"0.5", 0},
        {"1.5", 2},
        {"+17", 17},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"0.50000000000000000001", 1},
        {"2147483646.5", 2147483646},
        {"-0.4", 0},
        {"1e3", 1000},
        {"1.5E+2", 150},
        {"25e-1", 2},
        {"0E999999999999999999999", 0},
        {"1e-99999999999999999", 0},
        {"0001,000", 1000},
        {"1,,000", 1000},
        {"12345678901e-1", 1234567890},
        {"0.0000000000000000000000000000000000000001e40", 1},
        // Full-width forms typed with a Japanese input method.
        {"\xEF\xBC\x91\xEF\xBC\x8C\xEF\xBC\x90\xEF\xBC\x90\xEF\xBC\x90", 1000}, // １，０００
        {"\xEF\xBC\x8D\xEF\xBC\x95\xEF\xBC\x8E\xEF\xBC\x95", -6},               // －５．５
        {"\xE3\x80\x80\xEF\xBC\x8B\xEF\xBC\x97\xE3\x80\x80", 7},                //　＋７　
    };
    for (const auto& c : cases) EXPECT_EQ(text_to_long(c.text), c.expected) << c.text;
}

// The range is checked on the rounded value: 2147483647.5 goes to the even 2147483648, one too
// many, while 2147483646.5 above still fits. A comma needs a digit on both sides. Spaces are
// dropped at the ends only, and tabs and line ends are refused even there. Full-width digits,
// signs and points are read, but not a full-width E.
TEST(TextToLong, RefusesWhatIsNotANumberOrOutOfRange) {
    // The U+2212 cases are split into two literals because a hex escape takes in every hex digit
    // that follows: \x92 directly before 2 would be read as \x922.
    const char* cases[] = {
        "",
        "   ",
        "12a",
        "2147483648",
        "-2147483649",
        "2147483647.5",
        "1e10",
        ",5",
        "5,",
        "1,.5",
        ".",
        "-",
        "+-1",
        "- 5",
        "1e",
        "1e+",
        "1.2.3",
        "\t5",
        "5\r",
        "5\n",
        "1 000",
        "0x10",
        "$5",
        "(5)",
        "5-",
        "inf",
        "nan",
        "1E99999999999999999999",
        "\xEF\xBC\xA5", // full-width E
        "1\xE2\x88\x92"
        "2", // U+2212 minus sign between digits
        "\xE2\x88\x92"
        "5",        // U+2212 minus sign
        "\xEF\xBC", // a cut multibyte sequence
        "\xFF",
    };
    for (const char* text : cases) EXPECT_THROW(text_to_long(text), calc_error) << text;
    // The length is given so that the null byte belongs to the text. As a plain C string it would
    // end after the 5 and be accepted.
    EXPECT_THROW(text_to_long(std::string_view("5\0", 2)), calc_error);
}

// Rounding comes before the range check here too: -0.5 becomes 0 and passes, 255.4 becomes 255,
// but 255.5 goes to the even 256 and is refused.
TEST(TextToByte, RangeIsZeroTo255) {
    EXPECT_EQ(text_to_byte("255"), 255);
    EXPECT_EQ(text_to_byte("0.5"), 0);
    EXPECT_EQ(text_to_byte("1.5"), 2);
    EXPECT_EQ(text_to_byte("-0.5"), 0);
    EXPECT_EQ(text_to_byte("255.4"), 255);
    EXPECT_THROW(text_to_byte("256"), calc_error);
    EXPECT_THROW(text_to_byte("255.5"), calc_error);
    EXPECT_THROW(text_to_byte("-1"), calc_error);
    EXPECT_THROW(text_to_byte("x"), calc_error);
}

// The year's boxes: amounts beyond 32 bits, read as text_to_long reads them.
TEST(TextToWide, SixtyFourBitAmountsOfUpTo18Digits) {
    EXPECT_EQ(text_to_wide("3,000,000,000"), 3000000000);
    EXPECT_EQ(text_to_wide("３０００００００００"), 3000000000);
    EXPECT_EQ(text_to_wide("-2147483649"), -2147483649);
    EXPECT_EQ(text_to_wide("2.5e9"), 2500000000);
    // Beyond 32 bits a half still goes to the even neighbour, here downwards.
    EXPECT_EQ(text_to_wide("4294967296.5"), 4294967296);
    EXPECT_EQ(text_to_wide("999999999999999999"), 999999999999999999);
    // 1e18 would fit in 64 bits; it is refused because it has 19 digits.
    EXPECT_THROW(text_to_wide("1e18"), calc_error);
    EXPECT_THROW(text_to_wide("1,000,000,000,000,000,000"), calc_error);
    EXPECT_THROW(text_to_wide("x"), calc_error);
    EXPECT_THROW(text_to_long("3000000000"), calc_error);
}

// The journal windows' boxes: a whole number within the box's range, or nothing.
TEST(TypedNumbers, AWholeNumberWithinItsRange) {
    // The second argument is the lowest value accepted, so 0 fails against 1. The highest is
    // 2147483647, and failure is an empty optional, not an exception.
    EXPECT_EQ(typed_whole("1,500", 1), 1500);
    EXPECT_EQ(typed_whole("２", 1), 2);
    EXPECT_EQ(typed_whole("2147483647", 1), 2147483647);
    EXPECT_EQ(typed_whole("2147483648", 1), std::nullopt);
    EXPECT_EQ(typed_whole("0", 1), std::nullopt);
    EXPECT_EQ(typed_whole("abc", 1), std::nullopt);
    EXPECT_EQ(typed_whole("", 1), std::nullopt);
    // An empty or blank amount box counts as 0, unlike typed_whole, which gives nothing for empty
    // text. Amounts may go beyond 32 bits but not below zero.
    EXPECT_EQ(typed_box_amount(""), 0);
    EXPECT_EQ(typed_box_amount("  "), 0);
    EXPECT_EQ(typed_box_amount("0"), 0);
    EXPECT_EQ(typed_box_amount("3,000,000,000"), 3000000000);
    EXPECT_EQ(typed_box_amount("-5"), std::nullopt);
    EXPECT_EQ(typed_box_amount("5円"), std::nullopt);
}

// Builds a single from its exact bit pattern, for neighbours that are awkward to write in decimal:
// 0x3F800001 is the first single above 1, and 1 is the smallest subnormal. Copying the bytes
// avoids reading an integer through a float pointer, which is undefined behaviour.
float bits_to_float(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

TEST(TextToSingle, ExactDecimalToNearestSingle) {
    EXPECT_EQ(text_to_single("0.125"), 0.125f);
    EXPECT_EQ(text_to_single("0.1"), 0.1f);
    EXPECT_EQ(text_to_single("1,234.5"), 1234.5f);
    EXPECT_EQ(text_to_single("-10"), -10.0f);
    // This decimal is slightly below FLT_MAX, but FLT_MAX is the nearest single.
    EXPECT_EQ(text_to_single("3.4028234e38"), FLT_MAX);
    // Just above the halfway point between 1 and the next single: rounding through a double
    // would land on the halfway double and go to even, that is to 1.
    EXPECT_EQ(text_to_single("1.00000005960464477539062500001"), bits_to_float(0x3F800001));
    // Exactly halfway, 1 plus 2 to the power -24, so the tie goes to the even neighbour, 1.
    EXPECT_EQ(text_to_single("1.000000059604644775390625"), 1.0f);
    // Too small rounds to the nearest single, subnormal or zero, without error.
    EXPECT_EQ(text_to_single("1e-45"), bits_to_float(1));
    EXPECT_EQ(text_to_single("1e-50"), 0.0f);
    // The sign survives underflow. A comparison could not show it, because -0.0f equals 0.0f.
    EXPECT_TRUE(std::signbit(text_to_single("-1e-50")));
    EXPECT_EQ(text_to_single("1e-9999999999999999999"), 0.0f);

    EXPECT_THROW(text_to_single("3.5e38"), calc_error);
    EXPECT_THROW(text_to_single("-1e39"), calc_error);
    // An exponent too large for any integer type still has a defined result: zero when negative,
    // as above, and an error when positive.
    EXPECT_THROW(text_to_single("1e9999999999999"), calc_error);
    EXPECT_THROW(text_to_single(""), calc_error);
    EXPECT_THROW(text_to_single("0.1%"), calc_error);
}

// A rate with up to three decimals: thousandths for a fraction, nothing for a whole number.
TEST(Thousandths, ReadWithAtMostThreeDecimals) {
    // The limit is on the value, not on the digits typed: 20.3150 and 2.0315e1 both give 20315.
    // Whole numbers give nothing even as 20.000, so 2147483647 is no overflow although a thousand
    // times it would be.
    const struct {
        const char* text;
        std::optional<std::int32_t> thousandths;
    } cases[] = {
        {"20.315", 20315},
        {"２０．３１５", 20315},
        {"20.5", 20500},
        {"20.3150", 20315},
        {"2.0315e1", 20315},
        {"-0.5", -500},
        {" .001 ", 1},
        {"20", std::nullopt},
        {"20.000", std::nullopt},
        {"2147483647", std::nullopt},
        {"0", std::nullopt},
        {"2147483.647", 2147483647},
    };
    for (const auto& c : cases) EXPECT_EQ(text_to_thousandths(c.text), c.thousandths) << c.text;
    // A fourth decimal that matters is refused, not rounded. 2147483.648 is one thousandth beyond
    // the 32-bit maximum.
    for (const char* bad : {"20.3155", "0.0001", "1e-4", "2147483.648", "abc", "", "20,315.5x"})
        EXPECT_THROW(text_to_thousandths(bad), calc_error) << bad;
}

// The sign has to be written separately when the whole part is zero: -500 / 1000 is 0 in integer
// division, yet the text must be -0.5.
TEST(Thousandths, WrittenAsTheRateTheyStandFor) {
    const struct {
        std::int32_t thousandths;
        const char* text;
    } cases[] = {{20315, "20.315"},
                 {20500, "20.5"},
                 {20000, "20"},
                 {-500, "-0.5"},
                 {1, "0.001"},
                 {0, "0"},
                 {-2147483647 - 1, "-2147483.648"}};
    for (const auto& c : cases) {
        EXPECT_EQ(thousandths_to_text(c.thousandths), c.text);
        // Whole rates cannot make the round trip: 20000 is written as 20, which
        // text_to_thousandths answers with nothing.
        if (c.thousandths % 1000 != 0) {
            EXPECT_EQ(text_to_thousandths(c.text), c.thousandths);
        }
    }
}

TEST(NumberWriters, PlainTextForms) {
    EXPECT_EQ(long_to_text(0), "0");
    // The lowest value is written as a subtraction because 2147483648 alone does not fit a 32-bit
    // int.
    EXPECT_EQ(long_to_text(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(long_to_text(30000000), "30000000");
    EXPECT_EQ(byte_to_text(0), "0");
    EXPECT_EQ(byte_to_text(255), "255");
}

// Plain notation holds from 0.0001 up to seven whole digits; outside that the form is an exponent
// of at least two digits, as in 1E-05 and 1.234568E+07. Trailing zeros are dropped and negative
// zero loses its sign.
TEST(SingleToText, SevenSignificantDigits) {
    const struct {
        float value;
        const char* expected;
    } cases[] = {
        {0.1f, "0.1"},
        {0.125f, "0.125"},
        {0.13125f, "0.13125"},
        {100.0f, "100"},
        {12.5f, "12.5"},
        {-10.0f, "-10"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {0.00001f, "1E-05"},
        {12345678.0f, "1.234568E+07"},
        {1234567.0f, "1234567"},
        {0.0001f, "0.0001"},
        {33.3f, "33.3"},
        {FLT_MAX, "3.402823E+38"},
        {-0.5f, "-0.5"},
        {9999999.0f, "9999999"},
        {99999992.0f, "9.999999E+07"},
        {1e8f, "1E+08"},
    };
    for (const auto& c : cases) EXPECT_EQ(single_to_text(c.value), c.expected) << c.expected;
}

// Six significant digits are what a single is guaranteed to carry from decimal and back, so typed
// text within that limit must not change.
TEST(SingleToText, SixDigitsComeBackUnchanged) {
    const char* typed[] = {"0.1", "0.105", "12.3456", "99.9999", "123456", "0.000123", "33.375"};
    for (const char* text : typed) EXPECT_EQ(single_to_text(text_to_single(text)), text);
}

TEST(FormatAmount, GroupsOfThree) {
    const struct {
        std::int32_t value;
        const char* expected;
    } cases[] = {{0, "0"},
                 {999, "999"},
                 {1000, "1,000"},
                 {1234567, "1,234,567"},
                 {-1234, "-1,234"},
                 {-2147483647 - 1, "-2,147,483,648"},
                 {-1, "-1"},
                 {100000, "100,000"},
                 {2147483647, "2,147,483,647"}};
    for (const auto& c : cases) {
        EXPECT_EQ(format_amount(c.value), c.expected);
        // The grouped text must be readable again, including the lowest value, whose magnitude has
        // no positive 32-bit counterpart.
        EXPECT_EQ(text_to_long(format_amount(c.value)), c.value);
    }
}

// The single's exact value is rounded, not the decimal in the source: 0.005f is slightly below
// 0.005 and gives 0, while -0.125f is an exact half and goes to -0.13. Trailing zeros go but the
// point stays, a negative that rounds to zero loses its sign, and a carry can add a group, as
// 999.996 shows.
TEST(FormatRatio, TwoDecimalsHalvesAwayFromZero) {
    const struct {
        float value;
        const char* expected;
    } cases[] = {
        {12.345f, "12.35 %"},   {12.0f, "12. %"},     {0.0f, "0. %"},        {50.5f, "50.5 %"},
        {1234.5f, "1,234.5 %"}, {-3.456f, "-3.46 %"}, {99.999f, "100. %"},   {8.7358f, "8.74 %"},
        {-5.2729f, "-5.27 %"},  {-0.001f, "0. %"},    {-0.0f, "0. %"},       {0.005f, "0. %"},
        {0.0051f, "0.01 %"},    {-0.125f, "-0.13 %"}, {1.00499999f, "1. %"}, {999.996f, "1,000. %"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_ratio(c.value), c.expected) << c.expected;
}

// The tables' form: the same rounding, two decimals always.
TEST(FormatRatio, TwoDecimalsForTheTablesColumns) {
    const struct {
        float value;
        const char* expected;
    } cases[] = {
        {11.6f, "11.60 %"}, {12.345f, "12.35 %"},  {12.0f, "12.00 %"},
        {0.0f, "0.00 %"},   {-0.001f, "0.00 %"},   {-3.456f, "-3.46 %"},
        {-5.2f, "-5.20 %"}, {99.999f, "100.00 %"}, {1234.5f, "1,234.50 %"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_ratio_two_decimals(c.value), c.expected) << c.expected;
    // Infinity has no decimals to pad, so both forms must give the same text.
    const float infinite = std::numeric_limits<float>::infinity();
    EXPECT_EQ(format_ratio_two_decimals(infinite), format_ratio(infinite));
}

} // namespace
} // namespace torumea
