// The settings windows' texts: shown from the record, stored all or nothing.
#include "core/ledger/settings_texts.h"

#include "core/ledger/file_rw.h"
#include "core/numbers/number_text.h"

#include <gtest/gtest.h>

#include <string>

namespace torumea {
namespace {

// The box a store refused, empty when it stored everything.
std::optional<std::size_t> refused_at(const texts_stored& stored) {
    // The refused box is read only after this test, since it is there only when something was
    // refused.
    if (stored.all_stored()) return std::nullopt;
    return stored.refused->box;
}

// Today's rates, as the first start offers them: the two rates and 外税, nothing else.
TEST(TodaysRates, SetTheTwoRatesAndTheConsumptionTaxAddedOnly) {
    global_ram ram = default_ram();
    ram.tax_sw = 1;
    ram.cash_hist[0] = 123456;
    // The copy is taken before the call, then given just the four fields that may change.
    // Comparing the two ledger texts at the end shows a change to any other field the text
    // carries.
    global_ram expected = ram;
    set_todays_rates(ram);
    EXPECT_EQ(ram.tax_p, 20);
    // The exact rate is held in thousandths of a per cent: 20.315 is 20315, beside the whole 20 in
    // tax_p. The box shows the exact one when there is one.
    EXPECT_EQ(ram.tax_p_milli, 20315);
    EXPECT_EQ(ram.sotozei_sw, 1);
    EXPECT_EQ(ram.sotozei_ritu, 10.0f);
    EXPECT_EQ(tax_texts_of(ram)[tax_box::rate], "20.315");
    expected.tax_p = ram.tax_p;
    expected.tax_p_milli = ram.tax_p_milli;
    expected.sotozei_sw = ram.sotozei_sw;
    expected.sotozei_ritu = ram.sotozei_ritu;
    EXPECT_EQ(ledger_text(ram), ledger_text(expected));
}

TEST(FeeTexts, ShownInStoringOrder) {
    // Six single boxes come first, then ten rows of a level and its fee from box 6, so row r has
    // its level at 6 + 2r and its fee at 7 + 2r. Row 9 is at 24 and 25, which leaves 26 and 27 for
    // the last two rates.
    const fee_texts texts = fee_texts_of(default_ram());
    EXPECT_EQ(texts[0], "0.1");
    EXPECT_EQ(texts[1], "0.125");
    EXPECT_EQ(texts[2], "1400");
    EXPECT_EQ(texts[5], "20000");
    EXPECT_EQ(texts[6], "100000"); // fix_level[0]
    EXPECT_EQ(texts[7], "200");    // fix_fee[0]
    for (std::size_t row = 6; row <= 8; ++row) {
        EXPECT_EQ(texts[fee_box::fix_level(row)], "0");
        EXPECT_EQ(texts[fee_box::fix_fee(row)], "0");
    }
    EXPECT_EQ(texts[25], "1575");
    EXPECT_EQ(texts[26], "0"); // more_ritu
    EXPECT_EQ(texts[27], "");  // no consumption tax rate: the 5 % of the 66-line layout
    EXPECT_EQ(fee_text_count, 28u);
}

TEST(FeeTexts, ConsumptionTaxRateEmptyOrSet) {
    global_ram ram = default_ram();
    fee_texts texts = fee_texts_of(ram);
    // A full-width digit converts like a half-width one, and the box then shows the stored number,
    // not the typing: ８ comes back as 8.
    for (const char* rate : {"10", "８", "0.5"}) {
        texts[27] = rate;
        EXPECT_TRUE(store_fee_texts(ram, texts).all_stored());
        EXPECT_EQ(ram.sotozei_ritu, text_to_single(rate));
        EXPECT_EQ(fee_texts_of(ram)[27], single_to_text(text_to_single(rate)));
    }
    // Empty is a value for this box and clears the rate. Other boxes refuse it, and here too a
    // single space is refused.
    texts[27] = "";
    EXPECT_TRUE(store_fee_texts(ram, texts).all_stored());
    EXPECT_EQ(ram.sotozei_ritu, std::nullopt);
    for (const char* bad : {"x", " ", "1e39", "10％"}) {
        ram.sotozei_ritu = 8.0f;
        texts[27] = bad;
        // Box 0 gets a good new value while the last box is bad. The old 0.1 must survive, so no
        // field may be written until box 27 has converted.
        texts[0] = "0.2";
        EXPECT_EQ(refused_at(store_fee_texts(ram, texts)), std::optional<std::size_t>(27)) << bad;
        EXPECT_EQ(ram.sotozei_ritu, 8.0f);
        EXPECT_EQ(ram.nari_ritu, 0.1f);
    }
}

TEST(FeeTexts, StoredOnlyWhenEveryTextConverts) {
    global_ram ram = default_ram();
    fee_texts texts = fee_texts_of(ram);
    texts[0] = "0.13125";
    texts[3] = "-5"; // stored as typed: no test beyond the conversion
    texts[24] = "1,000,000";
    texts[26] = "12.5";
    EXPECT_TRUE(store_fee_texts(ram, texts).all_stored());
    EXPECT_EQ(ram.nari_ritu, text_to_single("0.13125"));
    EXPECT_EQ(ram.sasi_mini, -5);
    EXPECT_EQ(ram.fix_level[9], 1000000);
    EXPECT_EQ(ram.more_ritu, 12.5f);

    // Two boxes are bad in most cases, to show that the lowest one is named: with 3 and 4 bad, the
    // answer is 3.
    const struct {
        std::size_t first_bad, second_bad;
        const char* text;
    } cases[] = {{0, 5, ""},        {3, 4, "abc"},    {6, 26, "2147483648"},
                 {13, 20, "1.5.5"}, {26, 26, "1e39"}, {1, 25, " "}};
    for (const auto& c : cases) {
        global_ram before = default_ram();
        global_ram target = before;
        fee_texts bad = fee_texts_of(before);
        bad[0] = "9"; // a good change ahead of the bad text is not stored either
        bad[c.first_bad] = c.text;
        bad[c.second_bad] = "x";
        EXPECT_EQ(refused_at(store_fee_texts(target, bad)), std::min(c.first_bad, c.second_bad))
            << c.text;
        // The whole record is compared as ledger text, so a store that stopped halfway would show
        // whichever of the written fields it had reached.
        EXPECT_EQ(ledger_text(target), ledger_text(before)) << c.text;
    }
}

// The whole per cent text_to_long reads, and a rate that is not whole exactly as well.
TEST(TaxTexts, ShownAndStoredAsTyped) {
    global_ram ram = default_ram();
    EXPECT_EQ(tax_texts_of(ram), tax_texts{"10"});
    // The whole rate is rounded with halves going to the even number, so 19.5 and 20.5 both store
    // 20. The thousandths are kept only when the rate is not whole: 20.000 leaves them unset and
    // is shown as 20.
    const struct {
        const char* text;
        std::int32_t stored;
        std::optional<std::int32_t> milli;
        const char* shown;
    } cases[] = {
        {"20", 20, std::nullopt, "20"},
        {"19.5", 20, 19500, "19.5"},
        {"20.5", 20, 20500, "20.5"},
        {"20.315", 20, 20315, "20.315"},
        {"２０．３１５", 20, 20315, "20.315"},
        {"20.000", 20, std::nullopt, "20"},
        {"-3", -3, std::nullopt, "-3"},
        {"２５", 25, std::nullopt, "25"},
        {"0", 0, std::nullopt, "0"},
        {"2147483647", 2147483647, std::nullopt, "2147483647"},
    };
    for (const auto& c : cases) {
        ram.tax_p_milli = 12345; // typing a whole rate clears an exact one
        EXPECT_TRUE(store_tax_texts(ram, {c.text}).all_stored()) << c.text;
        EXPECT_EQ(ram.tax_p, c.stored) << c.text;
        EXPECT_EQ(ram.tax_p_milli, c.milli) << c.text;
        EXPECT_EQ(tax_texts_of(ram), tax_texts{c.shown}) << c.text;
    }
}

TEST(TaxTexts, ABoxThatDoesNotConvertStoresNothing) {
    // The last text fits as a whole per cent but not in thousandths: 3000000.5 would be
    // 3,000,000,500, above the 2,147,483,647 a 32-bit field holds. 20.3155 would need a tenth of a
    // thousandth.
    for (const char* text : {"", "abc", "2147483648", "１０％", "20.3155", "3000000.5"}) {
        global_ram ram = default_ram();
        ram.tax_p = 15;
        ram.tax_p_milli = 15500;
        const global_ram before = ram;
        EXPECT_EQ(refused_at(store_tax_texts(ram, {text})), std::optional<std::size_t>(0)) << text;
        EXPECT_EQ(ledger_text(ram), ledger_text(before)) << text;
    }
}

// Each box in storing order is where its field is: a distinct value in every field comes back
// at that field's named place.
TEST(FeeTexts, NamedPlacesHoldTheirFields) {
    global_ram ram = default_ram();
    ram.nari_mini = 11;
    ram.sasi_mini = 12;
    ram.nari_max = 13;
    ram.sasi_max = 14;
    // Levels run from 100 to 109 and fees from 200 to 209, clear of each other and of 11 to 14
    // above, so two swapped boxes cannot pass unnoticed.
    for (std::size_t row = 0; row < flat_rows; ++row) {
        ram.fix_level[row] = static_cast<std::int32_t>(100 + row);
        ram.fix_fee[row] = static_cast<std::int32_t>(200 + row);
    }
    ram.more_ritu = 3.5f;
    ram.sotozei_ritu = 8.0f;
    const fee_texts texts = fee_texts_of(ram);
    EXPECT_EQ(texts[fee_box::nari_ritu], "0.1");
    EXPECT_EQ(texts[fee_box::sasi_ritu], "0.125");
    EXPECT_EQ(texts[fee_box::nari_mini], "11");
    EXPECT_EQ(texts[fee_box::sasi_mini], "12");
    EXPECT_EQ(texts[fee_box::nari_max], "13");
    EXPECT_EQ(texts[fee_box::sasi_max], "14");
    for (std::size_t row = 0; row < flat_rows; ++row) {
        EXPECT_EQ(texts[fee_box::fix_level(row)], std::to_string(100 + row));
        EXPECT_EQ(texts[fee_box::fix_fee(row)], std::to_string(200 + row));
    }
    EXPECT_EQ(texts[fee_box::more_ritu], "3.5");
    EXPECT_EQ(texts[fee_box::sotozei_ritu], "8");
}

// Why a box was refused, for the window to say.
TEST(RefusedBox, TheReasonIsNamed) {
    // Spaces alone count as empty, not as a bad number. Decimals are counted on the value and not
    // on the characters typed: 2.03155e1 is 20.3155, four decimals, one more than the thousandths
    // can hold.
    const struct {
        const char* text;
        box_refusal reason;
    } tax_cases[] = {
        {"", box_refusal::empty},
        {"   ", box_refusal::empty},
        {"x", box_refusal::not_a_number},
        {"20.315%", box_refusal::not_a_number},
        {"１０％", box_refusal::not_a_number},
        {"1.5.5", box_refusal::not_a_number},
        {"20.3155", box_refusal::too_many_decimals},
        {"2.03155e1", box_refusal::too_many_decimals},
        {"2147483648", box_refusal::out_of_range},
        {"3000000.5", box_refusal::out_of_range},
    };
    for (const auto& c : tax_cases) {
        global_ram ram = default_ram();
        const texts_stored stored = store_tax_texts(ram, {c.text});
        // An assertion, not an expectation: the lines below read through the refusal, which is not
        // there if the text was stored.
        ASSERT_FALSE(stored.all_stored()) << c.text;
        EXPECT_EQ(stored.refused->box, tax_box::rate) << c.text;
        EXPECT_EQ(stored.refused->reason, c.reason) << c.text;
    }

    // A commission box takes any number of decimals; beyond its range is the reason there.
    const struct {
        // The same text can be refused for different limits, so the box is part of the case:
        // 2147483648 is one more than a 32-bit whole number holds, and 1e39 is beyond a
        // single-precision rate.
        std::size_t box;
        const char* text;
        box_refusal reason;
    } fee_cases[] = {
        {fee_box::nari_ritu, "", box_refusal::empty},
        {fee_box::sasi_max, "abc", box_refusal::not_a_number},
        {fee_box::fix_level(3), "2147483648", box_refusal::out_of_range},
        {fee_box::more_ritu, "1e39", box_refusal::out_of_range},
        {fee_box::sotozei_ritu, "10％", box_refusal::not_a_number},
    };
    for (const auto& c : fee_cases) {
        global_ram ram = default_ram();
        // The texts start out as the record's own, so the box under test is the only one that can
        // be refused.
        fee_texts texts = fee_texts_of(ram);
        texts[c.box] = c.text;
        const texts_stored stored = store_fee_texts(ram, texts);
        ASSERT_FALSE(stored.all_stored()) << c.text;
        EXPECT_EQ(stored.refused->box, c.box) << c.text;
        EXPECT_EQ(stored.refused->reason, c.reason) << c.text;
    }
    global_ram ram = default_ram();
    fee_texts texts = fee_texts_of(ram);
    // Eight decimals pass here, where the tax box refuses four: a commission rate is stored as the
    // nearest single.
    texts[fee_box::nari_ritu] = "0.12345678";
    EXPECT_TRUE(store_fee_texts(ram, texts).all_stored());
}

} // namespace
} // namespace torumea
