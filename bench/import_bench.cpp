// A year of trades from a broker's file: 10,000 rows, decoded, split, told by their header and
// read into import rows, and the journal's keys held against them; the detection alone beside
// it. The SBI file in CP932 as the broker gives it, the 楽天 file in UTF-8.
#include "core/import/broker_file.h"
#include "core/import/duplicates.h"
#include "core/import/import_plan.h"
#include "core/journal/journal.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <iconv.h>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace torumea {
namespace {

constexpr int rows_in_file = 10000;

std::string in_cp932(const std::string& utf8) {
    iconv_t handle = iconv_open("CP932", "UTF-8");
    if (handle == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no CP932");
    std::string out(utf8.size() * 2, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t in_left = utf8.size(), out_left = out.size();
    char* to = out.data();
    const std::size_t done = iconv(handle, &in, &in_left, &to, &out_left);
    iconv_close(handle);
    if (done == static_cast<std::size_t>(-1)) throw std::runtime_error("not CP932");
    out.resize(out.size() - out_left);
    return out;
}

// Trades over a year, every twentieth a margin trade, prices with separators.
std::string sbi_file() {
    std::string text =
        "約定履歴照会\r\n\"検索件数\",\"10000件\"\r\n\r\n約定日,銘柄,銘柄コード,市場,取引,"
        "期限,預り,課税,約定数量,約定単価,手数料/諸経費等,税額,受渡日,"
        "受渡金額/決済損益\r\n";
    for (int i = 0; i < rows_in_file; ++i) {
        const int day = 1 + i % 28, month = 1 + (i / 28) % 12;
        const std::string date = "2024/" + std::to_string(month) + "/" + std::to_string(day);
        const int price = 1000 + i % 3000, shares = 100 * (1 + i % 5);
        const bool buy = i % 2 == 0;
        const int value = price * shares, fees = 110;
        text += "\"" + date + "\",\"銘柄" + std::to_string(1000 + i % 500) + "\",\"" +
                std::to_string(1000 + i % 500) + "\",\"東証\",\"" +
                (i % 20 == 0 ? "信用新規買"
                 : buy       ? "株式現物買"
                             : "株式現物売") +
                "\",\"当日\",\"特定\",\"源泉\",\"" + std::to_string(shares) + "\",\"" +
                std::to_string(price / 1000) + "," + std::to_string(1000 + price % 1000).substr(1) +
                "\",\"100\",\"10\",\"" + date + "\",\"" +
                std::to_string(buy ? value + fees : value - fees) + "\"\r\n";
    }
    return in_cp932(text);
}

std::string rakuten_file() {
    std::string text =
        "約定日,受渡日,銘柄コード,銘柄名,市場名称,口座区分,取引区分,売買区分,信用区分,弁済"
        "期限,数量［株］,単価［円］,手数料［円］,税金等［円］,諸費用［円］,税区分,受渡"
        "金額［円］\r\n";
    for (int i = 0; i < rows_in_file; ++i) {
        const int price = 1000 + i % 3000, shares = 100;
        text += "2024/12/2,2024/12/4," + std::to_string(1000 + i % 500) + ",銘柄,東証,特定,現物," +
                (i % 2 == 0 ? "買付" : "売付") + ",-,-," + std::to_string(shares) + "," +
                std::to_string(price) + ",0,0,0,源泉," + std::to_string(price * shares) + "\r\n";
    }
    return text;
}

void read_file(benchmark::State& state, const std::string& bytes) {
    const broker_file once = read_broker_file(bytes);
    if (once.rows.size() != rows_in_file || once.any_broken() || !once.rows.back().taken())
        state.SkipWithError("the generated file does not read as meant");
    for (auto _ : state) {
        const broker_file file = read_broker_file(bytes);
        benchmark::DoNotOptimize(file.rows.data());
    }
    state.SetItemsProcessed(state.iterations() * rows_in_file);
}

void import_read_sbi_cp932_10000_rows(benchmark::State& state) {
    read_file(state, sbi_file());
}
BENCHMARK(import_read_sbi_cp932_10000_rows)->Unit(benchmark::kMillisecond);

void import_read_rakuten_utf8_10000_rows(benchmark::State& state) {
    read_file(state, rakuten_file());
}
BENCHMARK(import_read_rakuten_utf8_10000_rows)->Unit(benchmark::kMillisecond);

// Decoding, splitting and finding the header, without reading the rows.
void import_detect_sbi_cp932_10000_rows(benchmark::State& state) {
    const std::string bytes = sbi_file();
    for (auto _ : state) {
        const decoded_text decoded = decode_file_bytes(bytes);
        const auto records = split_records(decoded.text);
        benchmark::DoNotOptimize(find_header(records));
    }
}
BENCHMARK(import_detect_sbi_cp932_10000_rows)->Unit(benchmark::kMillisecond);

// The file's rows held against a journal that already has every one of them.
void import_duplicates_10000_rows(benchmark::State& state) {
    const broker_file file = read_broker_file(sbi_file());
    std::vector<trade_key> keys;
    for (const auto& row : file.rows)
        if (row.taken()) keys.push_back(key_of(row, "SBI証券 特定"));
    for (auto _ : state) benchmark::DoNotOptimize(already_recorded(keys, keys));
}
BENCHMARK(import_duplicates_10000_rows)->Unit(benchmark::kMillisecond);

// Every mark of the file to an account, as the window maps them.
mark_accounts every_mark(const broker_file& file) {
    mark_accounts accounts;
    std::int64_t id = 0;
    for (const import_row* row : marks_to_map(file)) accounts[mark_key(*row)] = ++id;
    return accounts;
}

global_ram with_balance(std::int32_t cash) {
    global_ram ram{};
    ram.cash_hist[0] = cash;
    return ram;
}

// The preview: the file's rows held against the journal (empty here), the sales the holdings
// cannot cover left out, each sale costed and the ledger worked out.
void import_preview_sbi_10000_rows(benchmark::State& state) {
    const broker_file file = read_broker_file(sbi_file());
    const mark_accounts accounts = every_mark(file);
    const import_plan once = plan_import(file, {}, with_balance(2000000000), accounts);
    if (once.rows.empty() || !once.refusal.empty())
        state.SkipWithError("the generated file does not plan as meant");
    // A label, not a counter: the CSV report takes only the counters of its first run.
    state.SetLabel(std::to_string(once.rows.size()) + " rows taken");
    for (auto _ : state) {
        const import_plan plan = plan_import(file, {}, with_balance(2000000000), accounts);
        benchmark::DoNotOptimize(plan.rows.data());
    }
}
BENCHMARK(import_preview_sbi_10000_rows)->Unit(benchmark::kMillisecond);

// The whole import from the file's bytes to the journal: read, previewed, written as one step
// (one commit, flushed to disk) into a fresh journal each time.
void import_whole_sbi_10000_rows(benchmark::State& state) {
    const std::string bytes = sbi_file();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("torumea-import-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::filesystem::path file = folder / ("k_journal_" + std::to_string(run++) + ".db");
        journal book(file);
        state.ResumeTiming();
        const broker_file read = read_broker_file(bytes);
        // The file's accounts made on the way, as the window makes them.
        mark_accounts accounts;
        for (const import_row* row : marks_to_map(read)) {
            account made;
            made.broker = "SBI証券";
            made.name = "SBI証券 " + row->account_mark;
            accounts[mark_key(*row)] = book.add_account(made);
        }
        import_plan plan =
            plan_import(read, book.rows_without_ledgers(), with_balance(2000000000), accounts);
        book.append_step(plan.rows);
        benchmark::DoNotOptimize(plan.rows.size());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(import_whole_sbi_10000_rows)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace torumea
