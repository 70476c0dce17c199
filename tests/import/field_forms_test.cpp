// The forms brokers write dates, figures, empty values and codes in.
#include "core/import/field_forms.h"

#include <gtest/gtest.h>

namespace torumea {
namespace {

using namespace std::chrono;

// Parts may be short ("2024/1/5") and a two-digit year is read as 20xx, so "24/01/05" is
// 2024-01-05. Refused are days no calendar has, mixed separators, a time after the date, a
// three-digit year and, though a real day, "1969/12/31".
TEST(ImportFields, DatesInTheBrokersForms) {
    const struct {
        const char* text;
        std::optional<year_month_day> date;
    } cases[] = {
        {"2024/12/02", 2024y / 12 / 2},
        {"2024/1/5", 2024y / 1 / 5},
        {"24/01/05", 2024y / 1 / 5},
        {" 2024/12/31 ", 2024y / 12 / 31},
        {"2024-03-01", 2024y / 3 / 1},
        {"2024/02/30", std::nullopt},
        {"2024/13/01", std::nullopt},
        {"2024/12", std::nullopt},
        {"2024/12/02 10:00", std::nullopt},
        {"2024/12-02", std::nullopt},
        {"202/12/02", std::nullopt},
        {"1969/12/31", std::nullopt},
        {"--", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(read_file_date(c.text), c.date) << c.text;
}

// The value is a whole number scaled by ten to the power of decimals: "1,850.5" at 2 is 185050,
// "543" at 2 is 54300. Extra decimals pass only as zeros, so "100.00" at 0 is 100 while "1.5" is
// refused. Commas, where used, must part groups of exactly three digits. Fifteen digits are the
// longest figure read here; sixteen give nullopt.
TEST(ImportFields, NumbersWithSeparatorsAndDecimals) {
    const struct {
        const char* text;
        int decimals;
        std::optional<std::int64_t> value;
    } cases[] = {
        {"265,000", 0, 265000},
        {"1,234,567", 0, 1234567},
        {"100", 0, 100},
        {"-1,500", 0, -1500},
        {"+7", 0, 7},
        {" 42 ", 0, 42},
        {"1,850.5", 2, 185050},
        {"60.00", 2, 6000},
        {"543", 2, 54300},
        {"100.00", 0, 100},
        {"1.234", 2, std::nullopt},
        {"1.5", 0, std::nullopt},
        {"1,23", 0, std::nullopt},
        {"12,3456", 0, std::nullopt},
        {"1234,567", 0, std::nullopt},
        {",123", 0, std::nullopt},
        {"1,,234", 0, std::nullopt},
        {"1.", 0, std::nullopt},
        {".5", 2, std::nullopt},
        {"12a", 0, std::nullopt},
        {"", 0, std::nullopt},
        {"-", 0, std::nullopt},
        {"999,999,999,999,999", 0, 999999999999999},
        {"1,000,000,000,000,000", 0, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(read_file_number(c.text, c.decimals), c.value) << c.text;
}

TEST(ImportFields, DashesAndEmptyMeanNone) {
    // The last two are full-width dashes and an ideographic space, so the check has to know more
    // than ASCII.
    for (const char* none : {"", " ", "-", "--", "---", " -- ", "－－", "　"})
        EXPECT_TRUE(means_none(none)) << none;
    // Four dashes are one too many to mean none.
    for (const char* some : {"----", "0", "-1", "a"}) EXPECT_FALSE(means_none(some)) << some;
}

// The fifth character dropped is a 0 in both cases, 83060 and 130A0. Full-width digits come back
// as ASCII, and four letters alone, as in AAPL, are no code.
TEST(ImportFields, CodesOfFourCharactersAndTheCheckDigitDropped) {
    const struct {
        const char* text;
        std::optional<std::string> code;
    } cases[] = {
        {"7203", "7203"},     {"130A", "130A"},       {"83060", "8306"},        {"130A0", "130A"},
        {"９４３３", "9433"}, {" 7203 ", "7203"},     {"720", std::nullopt},    {"", std::nullopt},
        {"--", std::nullopt}, {"AAPL", std::nullopt}, {"720345", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(read_file_code(c.text), c.code) << c.text;
}

} // namespace
} // namespace torumea
