// The year's sales as CSV, byte for byte.
#include "core/tax/statement_csv.h"

#include "core/numbers/csv.h"

#include <gtest/gtest.h>

namespace torumea {
namespace {

using namespace std::chrono;

TEST(StatementCsv, BytesOfAYear) {
    year_sales sales;
    // The net is proceeds less cost and fees: 500000 - 446000 - 1885 = 52115. The broker's two
    // parts add up to 10586, one less than the journal's 10587, so a column filled from the wrong
    // figure would show.
    sale_line withheld;
    withheld.traded = year{2025} / 12 / 26;
    withheld.settled = year{2025} / 12 / 30;
    withheld.code = "7203";
    withheld.name = "トヨタ";
    withheld.shares = 100;
    withheld.proceeds = 500000;
    withheld.cost = 446000;
    withheld.fees = 1885;
    withheld.net = 52115;
    withheld.withheld = true;
    withheld.journal_tax = 10587;
    withheld.broker = {7981, 2605};
    // Withholding, journal tax and the broker's parts are left at their defaults, which the row
    // writes as 確定申告 and three zeros.
    sale_line own;
    own.traded = year{2025} / 2 / 3;
    own.settled = year{2025} / 2 / 5;
    own.code = "130A";
    // A comma and quotes in one name: the cell is quoted and each inner quote doubled.
    own.name = "A,\"B\"";
    own.shares = 5;
    own.proceeds = 1000;
    own.cost = 2000;
    own.fees = 0;
    own.net = -1000;
    // The later sale goes in first and comes out first: rows keep the order given.
    sales.sales = {withheld, own};
    EXPECT_EQ(sales_csv(sales),
              "\xEF\xBB\xBF"
              "受渡日,約定日,銘柄コード,銘柄名,株数,譲渡による収入金額,取得費,"
              "譲渡のための委託手数料,差引金額,区分,記録された譲渡税,"
              "源泉徴収税額（所得税及び復興特別所得税）,源泉徴収税額（住民税）\r\n"
              "2025/12/30,2025/12/26,7203,トヨタ,100,500000,446000,1885,52115,源泉徴収あり,"
              "10587,7981,2605\r\n"
              "2025/02/05,2025/02/03,130A,\"A,\"\"B\"\"\",5,1000,2000,0,-1000,確定申告,0,0,0\r\n");
    // A year without sales still has its heading. The three bytes skipped are the byte order mark,
    // and nine bytes are three characters of three bytes each.
    EXPECT_EQ(sales_csv(year_sales{}).substr(3, 9), "受渡日");
}

// A cell a spreadsheet would take for a formula is written as text; figures stay figures, and
// bidirectional controls never reach the file.
TEST(CsvLine, FormulasAreWrittenAsText) {
    // A leading sign alone does not decide: -1234 is a number and stays, -2+3 is not and gets the
    // apostrophe. In the last case the control must go first, or the equals sign behind it would
    // not be seen as leading.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"=cmd|'/C calc'!A0", "'=cmd|'/C calc'!A0"},
        {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        {"+1+2", "'+1+2"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tx", "'\tx"},
        {"-", "'-"},
        {"-1234", "-1234"},
        {"+5", "+5"},
        {"-6.31", "-6.31"},
        {"トヨタ", "トヨタ"},
        {"a=b", "a=b"},
        {"\xE2\x80\xAE"
         "gnp.exe",
         "gnp.exe"},
        {"\xE2\x80\xAE=1+1", "'=1+1"},
    };
    for (const auto& [field, written] : cases)
        EXPECT_EQ(csv_line({field}), written + "\r\n") << field;
}

} // namespace
} // namespace torumea
