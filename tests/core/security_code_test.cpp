// Security codes as typed: half-width and full-width, old and new forms.
#include "core/market/security_code.h"
#include "core/numbers/bidi_controls.h"

#include <gtest/gtest.h>

namespace torumea {
namespace {

// A disengaged code means the text is refused, while an engaged empty string means nothing was
// typed. The two must stay apart.
struct code_case {
    const char* typed;
    std::optional<std::string> code;
};

class SecurityCode : public ::testing::TestWithParam<code_case> {};

TEST_P(SecurityCode, IsReadAsTheExchangeWritesIt) {
    EXPECT_EQ(normalise_code(GetParam().typed), GetParam().code) << GetParam().typed;
}

// Four or five characters pass, three or six do not. A small letter comes back as a capital, and
// spaces of either width go from the ends but refuse the code when inside it. Blank text gives an
// empty code, not a refusal. Bytes that are not whole UTF-8 are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, SecurityCode,
    ::testing::Values(code_case{"7203", "7203"}, code_case{"130A", "130A"},
                      code_case{"130a", "130A"}, code_case{"１３０Ａ", "130A"},
                      code_case{"７２０３", "7203"}, code_case{"２８５ａ", "285A"},
                      code_case{" 7203　", "7203"}, code_case{"25935", "25935"}, code_case{"", ""},
                      code_case{"　 ", ""}, code_case{"720", std::nullopt},
                      code_case{"720345", std::nullopt}, code_case{"72 03", std::nullopt},
                      code_case{"A130", std::nullopt}, code_case{"72-3", std::nullopt},
                      code_case{"７２０３ｘｙ", std::nullopt}, code_case{"\xff\xfe", std::nullopt},
                      code_case{"72\xe3\x80", std::nullopt}));

// Names lose the controls that would show them reordered, and nothing else.
TEST(SecurityName, LosesBidirectionalControls) {
    // The literals are split because a hex escape takes in every hex digit after it: joined, the A
    // or B would become part of the byte before.
    EXPECT_EQ(without_bidi_controls("\xE2\x80\xAE"
                                    "トヨタ"
                                    "\xE2\x81\xA6"
                                    "A\xE2\x80\x8F"
                                    "\xD8\x9C"
                                    "B\xE2\x81\xA9"),
              "トヨタAB");
    // This dash begins with the same two bytes as some of the controls above, so all three bytes
    // must be compared before anything is removed.
    EXPECT_EQ(without_bidi_controls("ソニーグループ 1–2 \xE2\x80\x94"),
              "ソニーグループ 1–2 \xE2\x80\x94");
    EXPECT_EQ(without_bidi_controls("\xE2\x80"), "\xE2\x80"); // cut short: kept as it is
}

} // namespace
} // namespace torumea
