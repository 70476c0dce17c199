// Files that are not read at all, and known files with a row that cannot be read: that row is
// listed as broken beside the others, so the preview can show it and nothing is written.
#include "core/import/broker_file.h"
#include "core/import/field_forms.h"
#include "tests/import/fixture_bytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace torumea {
namespace {

using enum row_reason;

const std::string sbi_header = "約定日,銘柄,銘柄コード,市場,取引,期限,預り,課税,約定数量,約定単価,"
                               "手数料/諸経費等,税額,受渡日,受渡金額/決済損益\r\n";
// The settled 265,000 is exactly 100 shares at 2,650, so the row implies no fee. It ends in two
// line-break bytes, which a field_count case cuts off to append one field too many.
const std::string good_row =
    "2024/12/02,トヨタ自動車,7203,東証,株式現物買,当日,特定,源泉,100,\"2,650\",--,--,"
    "2024/12/04,\"265,000\"\r\n";

// A text that is read after all fails the test here and returns unreadable, which no case in the
// table below expects, so the comparison there fails too.
file_refusal refusal_of(const std::string& bytes) {
    try {
        read_broker_file(bytes);
    } catch (const import_refused& refused) {
        EXPECT_EQ(refused.what(), refusal_text(refused.why));
        return refused.why;
    }
    ADD_FAILURE() << "read: " << bytes.substr(0, 40);
    return file_refusal::unreadable;
}

TEST(ImportRefusal, FilesThatAreNotReadAtAll) {
    const struct {
        std::string bytes;
        file_refusal why;
    } cases[] = {
        {"", file_refusal::empty},
        {"\xEF\xBB\xBF", file_refusal::empty},
        {std::string("PK\x03\x04\x00\x00", 6), file_refusal::not_text},
        {"\x89PNG\r\n\x1a\n", file_refusal::not_text},
        {"\x80\xA0\xFD", file_refusal::not_text}, // neither UTF-8 nor CP932
        {"date,code,price\r\n2024/12/02,7203,100\r\n", file_refusal::unknown_layout},
        {test::to_cp932("約定日,銘柄コード,数量\r\n"), file_refusal::unknown_layout},
        // The header's columns in another order are no known layout.
        {"銘柄,約定日,銘柄コード,市場,取引,期限,預り,課税,約定数量,約定単価,手数料/諸経費等,税額,"
         "受渡日,受渡金額/決済損益\r\n",
         file_refusal::unknown_layout},
        {std::string(max_import_bytes + 1, 'a'), file_refusal::too_large},
    };
    // The message is cut to 40 bytes because one of the texts is longer than max_import_bytes.
    for (const auto& c : cases) EXPECT_EQ(refusal_of(c.bytes), c.why) << c.bytes.substr(0, 40);
}

TEST(ImportRefusal, AFileThatCannotBeReadOrIsTooLarge) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    const auto folder =
        std::filesystem::temp_directory_path() / ("torumea_import_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto big = folder / "big.csv";
    // The spaces alone reach the limit, so the header takes the file past it. The unnamed stream
    // closes at the end of the statement, so the bytes are written out before the file is read.
    std::ofstream(big, std::ios::binary) << sbi_header << std::string(max_import_bytes, ' ');
    const auto good = folder / "どんな名前でも.txt";
    std::ofstream(good, std::ios::binary) << sbi_header << good_row;
    const struct {
        std::filesystem::path path;
        file_refusal why;
    } cases[] = {{folder / "missing.csv", file_refusal::unreadable},
                 {folder, file_refusal::unreadable},
                 {big, file_refusal::too_large}};
    for (const auto& c : cases) {
        try {
            read_broker_file_at(c.path);
            ADD_FAILURE() << c.path;
        } catch (const import_refused& refused) {
            EXPECT_EQ(refused.why, c.why) << c.path;
        }
    }
    EXPECT_EQ(read_broker_file_at(good).rows.size(), 1u);
    std::filesystem::remove_all(folder);
}

// Two of the reasons come from arithmetic, not from a field's form. A buy of 100 at 2,650 costs
// 265,000, so 264,000 settled would mean a fee of -1,000: fees_below_zero. 999,999,999,999,999
// shares at 999,999,999 come to about 10 to the 24th, more than 64 bits hold: too_large_figure.
TEST(ImportBrokenRow, IsListedAndMarksTheFile) {
    const struct {
        std::string row;
        row_reason reason;
    } cases[] = {
        {"2024/12/02,トヨタ自動車,7203,東証,株式現物買\r\n", field_count},
        {good_row.substr(0, good_row.size() - 2) + ",extra\r\n", field_count},
        {"2024/12/02,\"トヨタ\"自動車,7203,東証,株式現物買,当日,特定,源泉,100,2650,--,--,"
         "2024/12/04,265000\r\n",
         stray_quote},
        {"2024/13/02,トヨタ自動車,7203,東証,株式現物買,当日,特定,源泉,100,2650,--,--,2024/12/04,"
         "265000\r\n",
         bad_date},
        {"2024/12/02,トヨタ自動車,7203,東証,株式現物買,当日,特定,源泉,100,2650,--,--,12月4日,"
         "265000\r\n",
         bad_settlement_date},
        {"2024/12/02,トヨタ自動車,72,東証,株式現物買,当日,特定,源泉,100,2650,--,--,2024/12/04,"
         "265000\r\n",
         bad_code},
        {"2024/12/02,トヨタ自動車,7203,東証,株式現物買,当日,特定,源泉,百,2650,--,--,2024/12/04,"
         "265000\r\n",
         bad_shares},
        {"2024/12/02,トヨタ自動車,7203,東証,株式現物買,当日,特定,源泉,100,\"2,65\",--,--,"
         "2024/12/04,265000\r\n",
         bad_price},
        {"2024/12/02,トヨタ自動車,7203,東証,株式現物買,当日,特定,源泉,100,2650,--,--,2024/12/04,"
         "二十六万\r\n",
         bad_amount},
        {"2024/12/02,トヨタ自動車,7203,東証,株式現物買,当日,特定,源泉,100,2650,無料,--,"
         "2024/12/04,265000\r\n",
         bad_fees},
        {"2024/12/02,トヨタ自動車,7203,東証,株式現物買,当日,特定,源泉,100,2650,--,--,2024/12/04,"
         "264000\r\n",
         fees_below_zero},
        {"2024/12/02,トヨタ自動車,7203,東証,株式現物買,当日,特定,源泉,999999999999999,"
         "999999999,--,--,2024/12/04,265000\r\n",
         too_large_figure},
        {"2024/12/02,\"トヨタ自動車,7203\r\n", unclosed_quote},
    };
    for (const auto& c : cases) {
        // A row after it without quotes, which an unclosed quote swallows.
        const std::string plain_row = "2024/12/02,トヨタ自動車,7203,東証,株式現物買,当日,特定,源泉,"
                                      "100,2650,--,--,2024/12/04,265000\r\n";
        const broker_file file = read_broker_file(sbi_header + good_row + c.row + plain_row);
        // good_row and c.row make two rows, and plain_row is the third unless the open quote has
        // taken it in. good_row could not stand in its place, as its own quotes would end the open
        // one.
        const std::size_t rows_expected = c.reason == unclosed_quote ? 2 : 3;
        ASSERT_EQ(file.rows.size(), rows_expected) << c.row;
        EXPECT_EQ(file.rows[1].reason, c.reason) << c.row;
        EXPECT_TRUE(file.rows[1].broken()) << c.row;
        EXPECT_EQ(file.rows[1].line, 3u);
        EXPECT_FALSE(reason_text(c.reason).empty());
        EXPECT_TRUE(file.rows[0].taken());
        EXPECT_TRUE(file.any_broken()) << c.row;
    }
}

TEST(ImportBrokenRow, SkippedRowsAreNotBroken) {
    // A margin row need not carry a trade's figures.
    const std::string margin_row =
        "2024/12/06,日本電信電話,9432,東証,信用返済売,6ヶ月,特定,源泉,1000,--,--,--,--,--\r\n";
    // The two blank lines give no rows but are counted: header 1, margin row 2, blanks 3 and 4,
    // good_row 5.
    const broker_file file = read_broker_file(sbi_header + margin_row + "\r\n\r\n" + good_row);
    ASSERT_EQ(file.rows.size(), 2u);
    EXPECT_EQ(file.rows[0].reason, margin);
    EXPECT_EQ(file.rows[1].line, 5u);
    EXPECT_FALSE(file.any_broken());
}

TEST(ImportBrokenRow, QuotedFieldsHoldCommasQuotesAndLineBreaks) {
    const std::string row =
        "2024/12/02,\"トヨタ \"\"自動車\"\",\r\n本社\",7203,東証,株式現物買,当日,"
        "特定,源泉,\"1,000\",\"2,650\",--,--,2024/12/04,\"2,650,000\"\r\n";
    const broker_file file = read_broker_file(sbi_header + row + good_row);
    ASSERT_EQ(file.rows.size(), 2u);
    EXPECT_TRUE(file.rows[0].taken()) << reason_text(file.rows[0].reason);
    // A doubled quote stands for one, and the comma and both line-break bytes stay in the name.
    EXPECT_EQ(file.rows[0].name, "トヨタ \"自動車\",\r\n本社");
    EXPECT_EQ(file.rows[0].shares, 1000);
    EXPECT_EQ(file.rows[1].line, 4u);
}

} // namespace
} // namespace torumea
