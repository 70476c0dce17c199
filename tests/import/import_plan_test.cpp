// An import planned from a broker's file: what each row becomes, the rows written as one step in
// trade-date order with the ledger after them, and a second import of the same file adding
// nothing.
#include "core/import/import_plan.h"
#include "tests/import/fixture_bytes.h"

#include <gtest/gtest.h>

namespace torumea {
namespace {

using test::fixture_bytes;
using test::fixture_encoding;

global_ram with_balance(std::int32_t cash) {
    global_ram ram{};
    ram.cash_hist[0] = cash;
    return ram;
}

// Every mark of the file to an account of its own, numbered in the order met.
mark_accounts every_mark(const broker_file& file) {
    mark_accounts accounts;
    std::int64_t id = 0;
    for (const import_row* row : marks_to_map(file)) accounts[mark_key(*row)] = ++id;
    return accounts;
}

// The rows as the journal would hold them once written as one step after `before`.
std::vector<journal_row> written(std::vector<journal_row> before, std::vector<journal_row> rows) {
    std::int64_t next = before.empty() ? 1 : before.back().seq + 1;
    const std::int64_t first = next;
    for (journal_row& row : rows) {
        row.seq = next++;
        row.step = row.seq == first ? 0 : first;
        before.push_back(std::move(row));
    }
    return before;
}

TEST(ImportPlan, TheFilesTradesAreTakenInDateOrderAndSalesWithoutAHoldingLeftOut) {
    const broker_file file =
        read_broker_file(fixture_bytes("sbi_trades.csv", fixture_encoding::cp932));
    EXPECT_EQ(broker_of(file.layout), "SBI証券");
    const mark_accounts accounts = every_mark(file);
    const import_plan plan = plan_import(file, {}, with_balance(1000000), accounts);
    ASSERT_EQ(plan.lines.size(), file.rows.size());
    EXPECT_TRUE(plan.refusal.empty()) << plan.refusal;
    // The buys of 7203, 7974 (単元未満) and 130A (NISA); every sale here sells shares bought
    // before the file's period, so none is taken.
    ASSERT_EQ(plan.rows.size(), 3u);
    EXPECT_EQ(plan.rows[0].code, "7203");
    EXPECT_EQ(plan.rows[1].code, "7974");
    EXPECT_EQ(plan.rows[2].code, "130A");
    EXPECT_NE(plan.rows[0].account, plan.rows[2].account); // 特定 and NISA(成)
    EXPECT_EQ(plan.rows[1].commission, 26905 - 3 * 8950);
    EXPECT_EQ(plan.after.cash_hist[0], 1000000 - 265000 - 26905 - 54300);
    EXPECT_EQ(plan.after.cash_hist[1], 1000000 - 265000 - 26905);
    EXPECT_EQ(plan.rows[2].cash_before, 1000000 - 265000 - 26905);
    EXPECT_EQ(plan.rows[2].cash_after, plan.after.cash_hist[0]);
    std::size_t skipped = 0;
    for (const import_line& line : plan.lines) {
        if (line.what == import_line::outcome::taken) continue;
        ++skipped;
        EXPECT_FALSE(line.reason.empty());
    }
    EXPECT_EQ(skipped, file.rows.size() - 3);
    for (const journal_row& row : plan.rows) EXPECT_EQ(row.ledger_text, plan.rows[0].ledger_text);
}

TEST(ImportPlan, ASecondImportOfTheSameFileAddsNothing) {
    const broker_file file =
        read_broker_file(fixture_bytes("sbi_trades.csv", fixture_encoding::utf8_with_bom));
    const mark_accounts accounts = every_mark(file);
    const import_plan first = plan_import(file, {}, with_balance(1000000), accounts);
    const std::vector<journal_row> journal = written({}, first.rows);
    const import_plan second = plan_import(file, journal, first.after, accounts);
    EXPECT_TRUE(second.rows.empty());
    EXPECT_EQ(second.after.cash_hist, first.after.cash_hist);
    std::size_t recorded = 0;
    for (const import_line& line : second.lines)
        if (line.what == import_line::outcome::recorded) ++recorded;
    EXPECT_EQ(recorded, first.rows.size());
}

TEST(ImportPlan, TwoRealFillsAlikeBothStayAndABrokenFileWritesNothing) {
    const std::string header = "約定日,銘柄,銘柄コード,市場,取引,期限,預り,課税,約定数量,約定単価,"
                               "手数料/諸経費等,税額,受渡日,受渡金額/決済損益\r\n";
    const std::string fill = "2024/12/02,トヨタ自動車,7203,東証,株式現物買,当日,特定,源泉,100,"
                             "\"2,650\",--,--,2024/12/04,\"265,000\"\r\n";
    const broker_file twice = read_broker_file(header + fill + fill);
    const import_plan plan = plan_import(twice, {}, with_balance(1000000), every_mark(twice));
    EXPECT_EQ(plan.rows.size(), 2u);
    // Imported once already, the file's second fill alike is new.
    const broker_file once = read_broker_file(header + fill);
    const mark_accounts accounts = every_mark(once);
    const import_plan first = plan_import(once, {}, with_balance(1000000), accounts);
    const import_plan again = plan_import(twice, written({}, first.rows), first.after, accounts);
    EXPECT_EQ(again.rows.size(), 1u);

    const broker_file broken = read_broker_file(header + fill +
                                                "2024/13/40,x,7203,東証,株式現物買,"
                                                "当日,特定,源泉,1,1,--,--,,1\r\n");
    ASSERT_TRUE(broken.any_broken());
    const import_plan refused = plan_import(broken, {}, with_balance(1000000), every_mark(broken));
    EXPECT_FALSE(refused.refusal.empty());
    EXPECT_TRUE(refused.rows.empty());
    EXPECT_EQ(refused.after.cash_hist[0], 1000000);
}

TEST(ImportPlan, AMarkWithoutAnAccountLeavesItsRowsOut) {
    const broker_file file =
        read_broker_file(fixture_bytes("sbi_trades.csv", fixture_encoding::cp932));
    mark_accounts accounts = every_mark(file);
    for (auto& [mark, id] : accounts)
        if (mark.starts_with("NISA")) id = 0;
    const import_plan plan = plan_import(file, {}, with_balance(1000000), accounts);
    EXPECT_EQ(plan.rows.size(), 2u);
}

} // namespace
} // namespace torumea
