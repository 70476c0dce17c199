// Each broker's file, in CP932 and in UTF-8 with a byte order mark, with the rows that make an
// import awkward: margin, funds, 入庫, PTS, 単元未満, new and check-digit codes, quoted figures
// with separators, -- fees, NISA, a trade on a closed day.
#include "core/import/broker_file.h"
#include "tests/import/fixture_bytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace torumea {
namespace {

using test::fixture_encoding;
using enum row_reason;
using enum mark_kind;
using enum import_side;

// Compares what read_broker_file makes of each broker's fixture with a table of expected rows,
// matched by position. Every broker runs in both encodings through the parameterized BrokerFile
// tests: one checks the rows against the table, the other checks that both encodings give equal
// rows. Dividends have figures of their own, so a separate test with its own table loops over the
// encodings itself. A skipped row needs only its line and reason in the tables, as the checks stop
// there and the defaults of the remaining fields are not compared.
struct expected_trade {
    std::size_t line;
    row_reason reason;
    mark_kind kind = unknown;
    const char* code = "";
    import_side side = buy;
    // Prices are in hundredths of a yen, shares and fees are whole: 100 shares at 265000 come to
    // 265,000 yen. The fee is what separates that product from the cash, so 3 shares at 895000
    // make 26,850, and 26,905 paid leaves a fee of 55.
    std::int64_t shares = 0, price_sen = 0, fees = 0;
    // Empty means the row gives no fee figure to compare, which is not the same as a stated 0.
    std::optional<std::int64_t> fee_columns = std::nullopt;
    // Signed from the account's side: a buy is negative with its fee added, a sale positive with
    // its fee taken off, as in 340,000 - 60 = 339,940.
    std::int64_t cash = 0;
    bool closed_day = false;
};

struct broker_case {
    const char* fixture;
    broker_layout layout;
    // One entry for each row the reader returns, skipped ones included, in file order.
    std::vector<expected_trade> rows;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// broker_case. Failures then name the fixture instead of dumping the struct's bytes.
void PrintTo(const broker_case& broker, std::ostream* out) {
    *out << broker.fixture;
}

// The same ten trades in every broker's words; only the marks and fee columns differ.
const broker_case cases[] = {
    {"sbi_trades.csv",
     broker_layout::sbi_trades,
     {
         {6, none, specified_withheld, "7203", buy, 100, 265000, 0, std::nullopt, -265000},
         {7, none, specified, "6758", sell, 100, 340000, 60, 60, 339940},
         {8, none, general, "7974", buy, 3, 895000, 55, std::nullopt, -26905},
         {9, none, nisa_growth, "130A", buy, 100, 54300, 0, 0, -54300},
         {10, none, specified_ask, "8306", sell, 200, 185050, 0, std::nullopt, 370100},
         {11, margin},
         {12, fund},
         {13, transfer},
         {14, none, specified_withheld, "7203", sell, 100, 270000, 1210, 1210, 268790, true},
         {15, none, specified_withheld, "9433", sell, 100, 480000, 1000, 110, 479000},
     }},
    {"rakuten_trades.csv",
     broker_layout::rakuten_trades,
     {
         {2, none, specified_withheld, "7203", buy, 100, 265000, 0, 0, -265000},
         {3, none, specified, "6758", sell, 100, 340000, 60, 60, 339940},
         {4, none, general, "7974", buy, 3, 895000, 55, std::nullopt, -26905},
         {5, none, nisa_growth, "130A", buy, 100, 54300, 0, 0, -54300},
         {6, none, specified_ask, "8306", sell, 200, 185050, 0, 0, 370100},
         {7, margin},
         {8, fund},
         {9, transfer},
         {10, none, specified_withheld, "7203", sell, 100, 270000, 1210, 1210, 268790, true},
         {11, none, specified_withheld, "9433", sell, 100, 480000, 1000, 110, 479000},
     }},
    {"monex_trades.csv",
     broker_layout::monex_trades,
     {
         {3, none, specified_ask, "7203", buy, 100, 265000, 0, 0, -265000},
         {4, none, specified_ask, "6758", sell, 100, 340000, 60, 60, 339940},
         {5, none, general, "7974", buy, 3, 895000, 55, std::nullopt, -26905},
         {6, none, nisa_growth, "130A", buy, 100, 54300, 0, 0, -54300},
         {7, none, specified_ask, "8306", sell, 200, 185050, 0, std::nullopt, 370100},
         {8, margin},
         {9, fund},
         {10, transfer},
         {11, none, specified_ask, "7203", sell, 100, 270000, 1210, 1210, 268790, true},
         {12, none, specified_ask, "9433", sell, 100, 480000, 1000, 1110, 479000},
     }},
    {"smbc_trades.csv",
     broker_layout::smbc_trades,
     {
         {2, none, specified_ask, "7203", buy, 100, 265000, 0, std::nullopt, -265000},
         {3, none, specified_ask, "6758", sell, 100, 340000, 60, std::nullopt, 339940},
         {4, none, general, "7974", buy, 3, 895000, 55, std::nullopt, -26905},
         {5, none, nisa_growth, "130A", buy, 100, 54300, 0, std::nullopt, -54300},
         {6, none, specified_ask, "8306", sell, 200, 185050, 0, std::nullopt, 370100},
         {7, margin},
         {8, fund},
         {9, transfer},
         {10, none, specified_ask, "7203", sell, 100, 270000, 1210, std::nullopt, 268790, true},
         {11, none, specified_ask, "9433", sell, 100, 480000, 1000, std::nullopt, 479000},
         {12, cash_line},
         {13, dividend_in_trades},
     }},
};

class BrokerFile : public ::testing::TestWithParam<std::tuple<broker_case, fixture_encoding>> {};

TEST_P(BrokerFile, ListsEveryRowWithWhatItBecomesOrWhyItIsSkipped) {
    const auto& [broker, encoding] = GetParam();
    const broker_file file = read_broker_file(test::fixture_bytes(broker.fixture, encoding));
    EXPECT_EQ(file.layout, broker.layout);
    EXPECT_EQ(file.encoding,
              encoding == fixture_encoding::cp932 ? file_encoding::cp932 : file_encoding::utf8);
    EXPECT_FALSE(file.any_broken());
    // Stops the test on a different count, since the loop indexes both lists with the same i.
    ASSERT_EQ(file.rows.size(), broker.rows.size());
    for (std::size_t i = 0; i < file.rows.size(); ++i) {
        const import_row& got = file.rows[i];
        const expected_trade& want = broker.rows[i];
        SCOPED_TRACE(testing::Message() << broker.fixture << " line " << want.line);
        EXPECT_EQ(got.line, want.line);
        EXPECT_EQ(got.reason, want.reason) << reason_text(got.reason);
        if (want.reason != none) {
            EXPECT_FALSE(reason_text(got.reason).empty());
            continue;
        }
        EXPECT_EQ(got.kind, want.kind) << got.account_mark;
        EXPECT_EQ(got.code, want.code);
        EXPECT_EQ(got.side, want.side);
        EXPECT_EQ(got.shares, want.shares);
        EXPECT_EQ(got.price_sen, want.price_sen);
        EXPECT_EQ(got.fees, want.fees);
        EXPECT_EQ(got.fees_in_columns, want.fee_columns);
        // Without a column figure there is nothing to disagree with, so this is false. For 9433
        // the cash gives a fee of 1000 while the columns give 110, or 1110 in the monex file, so
        // the row must be flagged.
        EXPECT_EQ(got.fees_disagree, want.fee_columns && *want.fee_columns != want.fees);
        EXPECT_EQ(got.cash, want.cash);
        EXPECT_EQ(got.closed_day, want.closed_day);
        // Both dates must be present before the next line dereferences them, so this check ends
        // the test on failure.
        ASSERT_TRUE(got.trade_date && got.settlement_date);
        EXPECT_LT(*got.trade_date, *got.settlement_date);
    }
}

TEST_P(BrokerFile, ReadsTheSameInEitherEncoding) {
    const auto& [broker, encoding] = GetParam();
    const auto other = encoding == fixture_encoding::cp932 ? fixture_encoding::utf8_with_bom
                                                           : fixture_encoding::cp932;
    const auto rows = read_broker_file(test::fixture_bytes(broker.fixture, encoding)).rows;
    // Compares whole rows, so a field added to import_row's equality is covered here without a
    // change to the table.
    EXPECT_EQ(rows, read_broker_file(test::fixture_bytes(broker.fixture, other)).rows);
    // Equal rows could still be garbled alike, so two names are checked against literal text.
    // Index 4 is the 8306 row in each broker's table, and must stay so if rows are added.
    EXPECT_EQ(rows.front().name, "トヨタ自動車");
    EXPECT_EQ(rows[4].name, "三菱UFJフィナンシャル・グループ");
}

std::string case_name(const ::testing::TestParamInfo<BrokerFile::ParamType>& info) {
    const std::string fixture = std::get<0>(info.param).fixture;
    const bool cp932 = std::get<1>(info.param) == fixture_encoding::cp932;
    // GoogleTest allows only letters, digits and underscores in these names, so the ending is cut
    // at the dot: sbi_trades.csv in CP932 becomes sbi_trades_cp932.
    return fixture.substr(0, fixture.find('.')) + (cp932 ? "_cp932" : "_utf8_bom");
}

// Four brokers by two encodings make eight instances of each TEST_P.
INSTANTIATE_TEST_SUITE_P(Brokers, BrokerFile,
                         ::testing::Combine(::testing::ValuesIn(cases),
                                            ::testing::Values(fixture_encoding::utf8_with_bom,
                                                              fixture_encoding::cp932)),
                         case_name);

TEST(BrokerFile, DividendsWithTheirGrossTaxAndNet) {
    const struct {
        std::size_t line;
        row_reason reason;
        mark_kind kind = unknown;
        const char* code = "";
        // The per-share figure is in hundredths of a yen, the other amounts in yen. For 7203, 100
        // shares at 6000 give 6,000 gross, and 1,218 tax leaves 4,782 net.
        std::int64_t shares = 0, per_share_sen = 0, gross = 0, tax = 0, net = 0;
    } expected[] = {
        {2, none, specified_ask, "7203", 100, 6000, 6000, 1218, 4782},
        {3, none, nisa_growth, "130A", 100, 1250, 1250, 0, 1250},
        {4, none, general, "8306", 200, 2050, 4100, 832, 3268},
        {5, fund},
        {6, foreign},
        {7, none, old_nisa, "9433", 100, 7000, 7000, 0, 7000},
        {8, none, specified_ask, "8058", 1, 100000, 1000, 204, 796},
    };
    for (const auto encoding : {fixture_encoding::utf8_with_bom, fixture_encoding::cp932}) {
        const broker_file file =
            read_broker_file(test::fixture_bytes("rakuten_dividends.csv", encoding));
        EXPECT_EQ(file.layout, broker_layout::rakuten_dividends);
        ASSERT_EQ(file.rows.size(), std::size(expected));
        for (std::size_t i = 0; i < file.rows.size(); ++i) {
            const import_row& got = file.rows[i];
            const auto& want = expected[i];
            SCOPED_TRACE(testing::Message() << "line " << want.line);
            EXPECT_EQ(got.line, want.line);
            EXPECT_EQ(got.reason, want.reason);
            if (want.reason != none) continue;
            EXPECT_EQ(got.side, dividend);
            EXPECT_EQ(got.kind, want.kind);
            EXPECT_EQ(got.code, want.code);
            EXPECT_EQ(got.shares, want.shares);
            // A dividend row carries its amount per share in the field that holds the price of a
            // trade.
            EXPECT_EQ(got.price_sen, want.per_share_sen);
            EXPECT_EQ(got.dividend_gross, want.gross);
            EXPECT_EQ(got.dividend_tax, want.tax);
            EXPECT_EQ(got.dividend_net, want.net);
            // The cash that moves is the net amount, after tax, and it is positive like a sale's.
            EXPECT_EQ(got.cash, want.net);
            EXPECT_TRUE(got.trade_date.has_value());
        }
    }
}

} // namespace
} // namespace torumea
