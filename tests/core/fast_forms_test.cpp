// The fast forms of the number steps against their plain forms: the same result or the same
// failure for every input, over tables of edge cases and seeded sweeps around the halves, the
// 2^52 and overflow boundaries and the negative values.
#include "core/numbers/number_text.h"
#include "core/numbers/number_text_fallback.h"
#include "core/numbers/numbers.h"
#include "core/tax/calculate.h"
#include "tests/calc_outcome.h"
#include "tests/plain_calculate.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace torumea {
namespace {

using limits64 = std::numeric_limits<std::int64_t>;
using limits32 = std::numeric_limits<std::int32_t>;

// Rounds per random sweep. The commission test divides it by 10 and the break-even search by 100,
// because their rounds cost more.
constexpr int sweep = 200000;

// One generator with a fixed seed serves the whole file, so a run can be repeated. The inputs of a
// test depend on the draws made before it: running it alone, or adding a draw to an earlier test,
// changes them. Callers must bind the result by reference, since a copy would hand out the same
// numbers again.
std::mt19937_64& random_bits() {
    static std::mt19937_64 bits(20250614);
    return bits;
}

// A 64-bit integer of a random width (so that small and large magnitudes both come up often)
// and a random sign.
std::int64_t random_wide() {
    auto& bits = random_bits();
    const int width = static_cast<int>(bits() % 64);
    // The width is 0 to 63. Width 0 is handled apart because shifting a 64-bit value by 64 is
    // undefined. Width 3 keeps the top three bits, 0 to 7. The magnitude stays below 2^63, so the
    // negation is in range, and the lowest 64-bit value never comes from here; wides_to_try adds
    // it by hand.
    const std::uint64_t magnitude = width == 0 ? 0 : bits() >> (64 - width);
    return bits() % 2 ? -static_cast<std::int64_t>(magnitude)
                      : static_cast<std::int64_t>(magnitude);
}

// Raw bits reach the subnormals, infinities and NaNs as well as ordinary numbers, in the
// proportion of their bit patterns.
double random_double_bits() {
    return std::bit_cast<double>(random_bits()());
}

// A double near n halves of the last fixed-point place: exactly there, or a few steps beside.
double near_half_place(std::int64_t halves) {
    // One half of the last place is 0.00005, so 1 gives 0.00005 and 3 gives 0.00015.
    double value = static_cast<double>(halves) / 20000.0;
    // The step is drawn from -3 to 3 and walked towards zero, one neighbouring double at a time. A
    // draw of -2 ends two doubles below the start, and 0 leaves the value as it is.
    for (int step = static_cast<int>(random_bits()() % 7) - 3; step != 0; step += step < 0 ? 1 : -1)
        value = std::nextafter(value, step < 0 ? -INFINITY : INFINITY);
    return value;
}

// Beside ties of the fourth decimal, the entries sit at the bounds where a form may change its
// path or fail: 2^52 and 2^63 ten-thousandths, and the ends of the 32-bit range, followed by the
// values that are no finite number.
double doubles_table[] = {0.0,
                          -0.0,
                          0.00005,
                          -0.00005,
                          0.00015,
                          0.5,
                          -2.5,
                          1429.999968,
                          1429.99994,
                          1687.99995,
                          -35.99997,
                          4503599627370496.0 / 10000.0,
                          std::nextafter(4503599627370496.0 / 10000.0, 0.0),
                          std::nextafter(4503599627370496.0 / 10000.0, INFINITY),
                          -4503599627370496.0 / 10000.0,
                          922337203685477.5807,
                          922337203685477.5808,
                          -922337203685477.5808,
                          -922337203685477.5809,
                          2147483647.99994,
                          2147483647.99995,
                          2147483648.0,
                          -2147483648.99994,
                          -2147483649.0,
                          1e300,
                          -1e300,
                          std::numeric_limits<double>::denorm_min(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};

// The table goes first, then four doubles for each round, 800,000 in all. The table is fixed, so
// its cases are tried whatever the generator gives.
std::vector<double> doubles_to_try() {
    std::vector<double> values(std::begin(doubles_table), std::end(doubles_table));
    auto& bits = random_bits();
    for (int i = 0; i < sweep; ++i) {
        values.push_back(random_double_bits());
        // The extra shift of 0 to 29 bits brings more values down to sizes where a double can
        // still tell neighbouring halves apart.
        values.push_back(near_half_place(random_wide() >> (bits() % 30)));
        // n × 20,000 − 1 halves are n − 0.00005. With n = 1,688 that is 1,687.99995, which a
        // rounding to four places can carry to 1,688 while a bare cut leaves 1,687, so both forms
        // must agree on which comes first.
        values.push_back(near_half_place(static_cast<std::int64_t>(bits() % 100000000) * 20000 -
                                         1)); // just below a whole number
        values.push_back(
            std::ldexp(static_cast<double>(random_wide()), -static_cast<int>(bits() % 80)));
    }
    return values;
}

// The functions themselves are handed to outcome and scaled_outcome, so a failing call is compared
// like a result and doesn't end the test. scaled_outcome serves the functions that give a fixed4,
// outcome those that give a plain number.
TEST(FastForms, Fixed4FromDoubleAndCutToYenAreThePlainOnes) {
    for (const double value : doubles_to_try()) {
        ASSERT_EQ(scaled_outcome(fixed4_from_double, value),
                  scaled_outcome(plain::fixed4_from_double, value))
            << value;
        ASSERT_EQ(outcome(cut_to_yen, value), outcome(plain::cut_to_yen, value)) << value;
    }
}

std::vector<std::int64_t> wides_to_try() {
    // These are raw ten-thousandths: 5000 is 0.5 and 25000 is 2.5. The long ones lie about
    // 2,147,483,647.5 and ±2,147,483,648.5, where the rounding decides whether the result fits 32
    // bits. Adding 5,000 to max − 4,999 would pass the 64-bit range by one; min + 5,000 less 5,000
    // just fits.
    std::vector<std::int64_t> values{0,
                                     1,
                                     -1,
                                     5000,
                                     -5000,
                                     15000,
                                     -15000,
                                     25000,
                                     21474836475000,
                                     21474836474999,
                                     21474836485000,
                                     -21474836485000,
                                     -21474836485001,
                                     limits64::max(),
                                     limits64::min(),
                                     limits64::max() - 4999,
                                     limits64::min() + 5000};
    auto& bits = random_bits();
    // In the second value the shift by 14 leaves at most 2^49, and 2^49 × 10,000 is about 5.6 ×
    // 10^18, so the product stays inside 64 bits.
    for (int i = 0; i < sweep; ++i) {
        values.push_back(random_wide());
        // Halves of the scale, odd and even quotients alike.
        values.push_back((random_wide() >> 14) * 10000 + (bits() % 2 ? 5000 : -5000));
    }
    return values;
}

TEST(FastForms, Fixed4ToLongIsThePlainOne) {
    for (const std::int64_t scaled : wides_to_try())
        ASSERT_EQ(outcome(fixed4_to_long, fixed4{scaled}),
                  outcome(plain::fixed4_to_long, fixed4{scaled}))
            << scaled;
}

// The input is an amount times a rate in percent, still to be divided by 100. For 1,607,619 yen at
// 0.105 % the raw product is 1,607,619 × 1,050 = 1,687,999,950, that is 168,799.995, and a
// hundredth of it is 1,687.99995, half a place below 1,688.
TEST(FastForms, PercentToYenIsThePlainOne) {
    std::vector<std::int64_t> products = wides_to_try();
    auto& bits = random_bits();
    constexpr std::int64_t exact_below = std::int64_t{1} << 50;
    for (int i = 0; i < sweep; ++i) {
        // Beside a half of the last place, and beside the boundary of the integer form.
        const std::int64_t place = (random_wide() >> 16) * 100;
        // The place is a multiple of 100 raw units, and a hundredth of 100 units is one last
        // place. A rest of 50 is therefore exactly half a place, with 49 and 51 to either side of
        // it.
        for (const std::int64_t rest : {-51, -50, -49, 49, 50, 51, 0, 99, -99})
            products.push_back(place + rest);
        // Covers the 100 raw units on both sides of 2^50 and of −2^50, so that both paths are run
        // right where they meet.
        products.push_back((bits() % 2 ? exact_below : -exact_below) +
                           static_cast<std::int64_t>(bits() % 201) - 100);
        // The tie the precision of the steps decides: 1,607,619 yen at 0.105 %.
        products.push_back(1607619LL * 1050 + static_cast<std::int64_t>(bits() % 3) - 1);
    }
    for (const std::int64_t p : products)
        ASSERT_EQ(outcome(percent_to_yen, fixed4{p}), outcome(plain::percent_to_yen, fixed4{p}))
            << p;
}

TEST(FastForms, Fixed4MulIsThePlainOne) {
    const std::vector<std::int64_t> wides = wides_to_try();
    auto& bits = random_bits();
    // The assertion returns from this lambda alone, so after a mismatch the loops go on with the
    // next pair. The message gives the raw scaled values needed to repeat it.
    const auto same = [](fixed4 a, fixed4 b) {
        ASSERT_EQ(scaled_outcome(fixed4_mul, a, b), scaled_outcome(plain::fixed4_mul, a, b))
            << a.scaled << " " << b.scaled;
    };
    for (const std::int64_t a : wides) {
        same(fixed4{a}, fixed4{wides[bits() % wides.size()]});
        // Products at a half of the last place: an odd factor times 5,000.
        same(fixed4{a | 1}, fixed4{bits() % 2 ? 5000 : -5000});
        // Products beside the 64-bit boundary (the quotient is below the largest but for 1).
        if (a != 0) {
            // The largest factor whose raw product with a still fits. For a = 3 it is
            // 3,074,457,345,618,258,602: three times that is one below the 64-bit maximum, and one
            // more passes it.
            const std::int64_t b = limits64::max() / a;
            // For a = 1 the quotient is the maximum itself, and adding 1 to it would overflow in
            // the test.
            const std::int64_t above = b == limits64::max() ? b : b + 1;
            // The negated factor takes the product to the other end of the range.
            for (const std::int64_t near : {b - 1, b, above, -b}) same(fixed4{a}, fixed4{near});
        }
    }
}

TEST(FastForms, Fixed4MulWholeIsTheProductOfTheWholeNumber) {
    const std::vector<std::int64_t> wides = wides_to_try();
    auto& bits = random_bits();
    for (const std::int64_t value : wides) {
        // Half of the factors are any 32 bits, the other half lie from -1,000 to 1,000, where more
        // of the products stay in range.
        const auto whole =
            static_cast<std::int32_t>(bits() % 2 ? static_cast<std::int32_t>(bits())
                                                 : static_cast<std::int32_t>(bits() % 2001) - 1000);
        ASSERT_EQ(scaled_outcome(fixed4_mul_whole, whole, fixed4{value}),
                  scaled_outcome(plain::fixed4_mul, fixed4_from_long(whole), fixed4{value}))
            << whole << " " << value;
    }
}

std::vector<std::int32_t> amounts_to_try() {
    std::vector<std::int32_t> values{
        0, 1, -1, limits32::max(), limits32::min(), limits32::min() + 1};
    // Powers of ten are where the number of digits and of groups changes: 999, 1,000 and 1,001.
    // The counter has 64 bits because the step after 1,000,000,000 no longer fits 32.
    for (std::int64_t power = 1; power <= 1000000000; power *= 10)
        for (const std::int64_t near : {power - 1, power, power + 1}) {
            values.push_back(static_cast<std::int32_t>(near));
            values.push_back(static_cast<std::int32_t>(-near));
        }
    auto& bits = random_bits();
    for (int i = 0; i < sweep; ++i)
        values.push_back(static_cast<std::int32_t>(random_wide() >> 32));
    // 32 raw bits give mostly long numbers, whereas the shifted values above vary in length.
    for (int i = 0; i < sweep; ++i) values.push_back(static_cast<std::int32_t>(bits()));
    return values;
}

TEST(FastForms, FormatAmountIsThePlainOne) {
    for (const std::int32_t value : amounts_to_try())
        ASSERT_EQ(format_amount(value), plain::format_amount(value)) << value;
}

TEST(FastForms, FormatRatioIsThePlainOne) {
    std::vector<float> values{0.0f,
                              -0.0f,
                              0.125f,
                              -0.125f,
                              0.005f,
                              -0.005f,
                              0.004999f,
                              99.995f,
                              99.999f,
                              -0.0049f,
                              1e13f,
                              std::nextafter(1e13f, 0.0f),
                              std::nextafter(1e13f, INFINITY),
                              -1e13f,
                              std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::denorm_min(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN()};
    auto& bits = random_bits();
    for (int i = 0; i < sweep; ++i) {
        // Raw bits bring in the NaNs, infinities and subnormals of a single.
        values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(bits())));
        // Exact halves of a hundredth: an odd number of two-hundredths that a single holds.
        const auto halves =
            static_cast<float>(static_cast<std::int32_t>(bits() % 4000001) * 2 - 4000001);
        // halves is odd and runs from -4,000,001 to 3,999,999, below 2^24 in size, so a single
        // holds it exactly. 25 / 200 = 0.125 is a true tie of two decimals; where the quotient
        // isn't exact, the value lies just beside one.
        values.push_back(halves / 200.0f);
        // Scaling by a power of two keeps the digits, so this gives exact ties too: 25 × 2^-3 =
        // 3.125.
        values.push_back(std::ldexp(halves, -static_cast<int>(bits() % 12)));
    }
    for (const float value : values)
        ASSERT_EQ(format_ratio(value), plain::format_ratio(value)) << value;
}

TEST(FastForms, TextToLongIsThePlainOne) {
    // Some literals are split after a \x escape because the escape would take the following digits
    // as part of itself. Keep the split when editing them.
    std::vector<std::string> texts{"",
                                   " ",
                                   "0",
                                   "-0",
                                   "+7",
                                   "1,234,567",
                                   "1,,2",
                                   "1,",
                                   ",1",
                                   "1 ,2",
                                   " 42 ",
                                   "2147483647",
                                   "2147483648",
                                   "-2147483648",
                                   "-2147483649",
                                   "000000000000000000002147483647",
                                   "999999999999999999",
                                   "9999999999999999999",
                                   "2.5",
                                   "3.5",
                                   "1e3",
                                   "\xEF\xBC\x91\xEF\xBC\x92",
                                   "\xE3\x80\x80"
                                   "12",
                                   "12\xEF\xBC\x8C"
                                   "345",
                                   "--1",
                                   "+-1",
                                   "1-"};
    // Texts of the shapes the fast reader takes, and of those beside it.
    const std::string alphabet[] = {
        "0", "1", "5", "9", ",", " ", "-", "+", ".", "e", "\xEF\xBC\x93", "\xE3\x80\x80", "a"};
    auto& bits = random_bits();
    for (int i = 0; i < sweep; ++i) {
        std::string text;
        const bool plain_shape = bits() % 2 != 0;
        const std::size_t length = bits() % 24;
        // The plain shape draws from the first 7 entries of alphabet: digits, comma, space and
        // minus. The order of that array therefore matters, and a symbol meant for the other shape
        // belongs after the seventh.
        for (std::size_t k = 0; k < length; ++k)
            text += alphabet[bits() % (plain_shape ? 7 : std::size(alphabet))];
        texts.push_back(text);
    }
    for (const std::string& text : texts)
        ASSERT_EQ(outcome(text_to_long, text), outcome(plain::text_to_long, text)) << text;
}

TEST(FastForms, ConsumptionTaxFactorIsThePlainOne) {
    global_ram ram = default_ram();
    // Every 997th single in bit order, and the ties a subnormal quotient meets.
    std::vector<float> rates;
    // The counter has 64 bits so that it can pass 2^32 and end the loop; a 32-bit one would wrap
    // round. The stride gives about 4.3 million rates.
    for (std::uint64_t b = 0; b < (std::uint64_t{1} << 32); b += 997)
        rates.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(b)));
    // As bit patterns these small integers are subnormal singles. They are odd multiples of 50, so
    // a hundredth of them falls halfway between two neighbours: 250 units give 2.5.
    for (const std::uint32_t mantissa : {50u, 150u, 250u, 4050u, 8388550u})
        rates.push_back(std::bit_cast<float>(mantissa));
    for (const float rate : rates) {
        ram.sotozei_ritu = rate;
        const double fast = consumption_tax_factor_of(ram);
        const double slow = plain::consumption_tax_factor_of(ram);
        // Compared bit by bit, so that 0.0 and -0.0 count as different and a NaN can equal the
        // same NaN, neither of which == would give.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(fast), std::bit_cast<std::uint64_t>(slow)) << rate;
    }
}

// The commission and the break-even search composed of the plain steps in their first order:
// the rate, the product, the clamp, then the discount.
std::int32_t plain_fee(const global_ram& ram, std::int32_t amount, std::uint8_t flag) {
    // Both sides run the same calc_fee for these settings, so in the break-even comparison the
    // steps around the commission are what is tested.
    if (ram.fee_sw == 1) return calc_fee(ram, amount, flag); // no fixed-point step
    const bool limit = flag != 0;
    const fixed4 rate = plain::fixed4_from_double(limit ? ram.sasi_ritu : ram.nari_ritu);
    const std::int32_t minimum = limit ? ram.sasi_mini : ram.nari_mini;
    const std::int32_t maximum = limit ? ram.sasi_max : ram.nari_max;
    const fixed4 product = plain::fixed4_mul(fixed4_from_long(amount), rate);
    // The rate is in percent, hence the division by 100 before the cut: 2,000,000 yen at 0.125 %
    // is a product of 250,000 and a commission of 2,500.
    std::int32_t fee = plain::cut_to_yen(fixed4_to_double(product) / 100.0);
    // The minimum is tested first and the maximum only otherwise. This shows when the minimum is
    // the larger: with 2,000 and 1,000, a fee of 1,500 becomes 2,000 and one of 2,500 becomes
    // 1,000.
    if (fee < minimum)
        fee = minimum;
    else if (fee > maximum)
        fee = maximum;
    // The discount works on the clamped fee: at 10 % the share is 0.9 and 1,400 becomes 1,260. A
    // NaN differs from zero and so enters this branch too.
    if (ram.more_ritu != 0.0f) {
        const fixed4 share =
            plain::fixed4_from_double((100.0 - static_cast<double>(ram.more_ritu)) / 100.0);
        fee = plain::fixed4_to_long(fixed4_trunc(plain::fixed4_mul(fixed4_from_long(fee), share)));
        // With mini_sw at 0 the minimum holds after the discount as well, and the 1,260 goes back
        // to a minimum of 1,400. The maximum isn't applied again, so a negative discount can end
        // above it.
        if (ram.mini_sw == 0 && fee < minimum) fee = minimum;
    }
    return fee;
}

std::int32_t plain_tax(const global_ram& ram, std::int32_t commission) {
    // Without the tax switched on the factor isn't worked out at all, so a rate that can't be used
    // does no harm here.
    if (ram.sotozei_sw == 0) return 0;
    return plain::cut_to_yen(fixed4_to_double(fixed4_from_long(commission)) *
                             plain::consumption_tax_factor_of(ram));
}

std::int32_t plain_break_even(const global_ram& ram, std::int32_t price, std::int32_t count,
                              std::uint8_t flag) {
    const std::int32_t amount = amount_mul(price, count);
    const std::int32_t fee = plain_fee(ram, amount, flag);
    const std::int32_t tax = plain_tax(ram, fee);
    // The estimate assumes the sale is charged like the buy, hence twice the fee and tax. A buy of
    // 700,000 with 1,400 and 140 gives 703,080, and over 200 shares 3,515.4, so the search starts
    // at 3,515.
    const std::int32_t s = amount_add(amount_add(amount_mul(2, fee), amount), amount_mul(2, tax));
    const std::int32_t estimate =
        double_to_long(checked_divide(static_cast<double>(s), static_cast<double>(count)));
    const std::int32_t cost = amount_add(amount_add(amount, fee), tax);
    // Walks up one yen at a time, since the sale's own commission may differ from the buy's. In
    // the example 3,515 nets 701,460 against a cost of 701,540, and 3,516 nets 701,660 and is
    // taken, if the sale is charged the same 1,540.
    for (std::int32_t step = 0; step <= 200; ++step) {
        const std::int32_t tried = amount_add(estimate, step);
        const std::int32_t sale = amount_mul(count, tried);
        const std::int32_t sale_fee = plain_fee(ram, sale, flag);
        const std::int32_t net = amount_sub(amount_sub(sale, sale_fee), plain_tax(ram, sale_fee));
        // Strictly more than the cost is wanted; a net equal to it goes on to the next yen.
        if (cost < net) return tried;
    }
    // After 201 failed tries the next price is returned without having been tried.
    return amount_add(estimate, 201);
}

// Settings from ordinary to far outside ordinary use: rates that overflow the fixed point,
// discounts that raise or wipe out the commission, minima above the maxima.
global_ram random_settings() {
    static const float rates[] = {0.1f,   0.125f, 0.13125f, 0.105f, 0.0f,  -0.5f, 1.5f,
                                  100.0f, 150.0f, 1e10f,    1e15f,  1e20f, NAN,   INFINITY};
    static const float discounts[] = {0.0f,   10.0f,  33.3f, 33.375f, 100.0f,
                                      150.0f, -10.0f, 1e20f, NAN};
    auto& bits = random_bits();
    // One draw in three is any 32-bit value, the others lie from -2,000 to 38,000. Minimum and
    // maximum are drawn apart, so either can be the larger.
    const auto pick_amount = [&bits] {
        return bits() % 3 == 0 ? static_cast<std::int32_t>(bits())
                               : static_cast<std::int32_t>(bits() % 40001) - 2000;
    };
    // Fields not drawn below keep their defaults, among them the flat fee levels that fee_sw = 1
    // uses.
    global_ram ram = default_ram();
    ram.nari_ritu = rates[bits() % std::size(rates)];
    ram.sasi_ritu = rates[bits() % std::size(rates)];
    ram.more_ritu = discounts[bits() % std::size(discounts)];
    ram.nari_mini = pick_amount();
    ram.sasi_mini = pick_amount();
    ram.nari_max = pick_amount();
    ram.sasi_max = pick_amount();
    ram.mini_sw = static_cast<std::uint8_t>(bits() % 2);
    ram.sotozei_sw = static_cast<std::uint8_t>(bits() % 2);
    // Half of the settings leave the rate unset; the others get 0.00 to 20.00 in hundredths.
    if (bits() % 2) ram.sotozei_ritu = static_cast<float>(bits() % 2001) / 100.0f;
    if (bits() % 8 == 0) ram.fee_sw = 1;
    return ram;
}

TEST(FastForms, CommissionTaxAndBreakEvenAreThoseOfThePlainSteps) {
    auto& bits = random_bits();
    for (int i = 0; i < sweep / 10; ++i) {
        const global_ram ram = random_settings();
        const std::uint8_t flag = bits() % 2 ? limit_order : market_order;
        const auto amount = static_cast<std::int32_t>(random_wide() >> 32);
        ASSERT_EQ(outcome(calc_fee, ram, amount, flag), outcome(plain_fee, ram, amount, flag))
            << i << " " << amount;
        ASSERT_EQ(outcome(calc_consumption_tax, ram, amount), outcome(plain_tax, ram, amount))
            << i << " " << amount;
    }
    // A tenth of the rounds above, because one search can work out the commission more than 200
    // times.
    for (int i = 0; i < sweep / 100; ++i) {
        const global_ram ram = random_settings();
        const std::uint8_t flag = bits() % 2 ? limit_order : market_order;
        const auto price = static_cast<std::int32_t>(bits() % 100000) - 1000;
        // Counts from -100 to 19,899 include zero and negative ones, so the division and its
        // failures are compared too.
        const auto count = static_cast<std::int32_t>(bits() % 20000) - 100;
        ASSERT_EQ(outcome(calc_break_even, ram, price, count, flag),
                  outcome(plain_break_even, ram, price, count, flag))
            << i << " " << price << " " << count;
    }
}

} // namespace
} // namespace torumea
