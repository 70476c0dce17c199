// Reading and writing k_cash.dat.
#include "core/file_rw.h"

#include "core/number_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace torumea {
namespace {

namespace fs = std::filesystem;

// What the writer makes of the default record.
const char* const default_lines[] = {
    "0",   "0.1",     "0.125", "1400",     "2000", "20000",    "20000", "1500",   "1500", "0",
    "0",   "0",       "100",   "0",        "0",    "100",      "0",     "0",      "100",  "0",
    "0",   "100",     "0",     "0",        "100",  "0",        "0",     "100",    "0",    "0",
    "100", "0",       "0",     "100",      "0",    "0",        "100",   "0",      "0",    "100",
    "0",   "0",       "0",     "10",       "0",    "100000",   "200",   "200000", "250",  "500000",
    "420", "1000000", "800",   "1500000",  "950",  "30000000", "1500",  "0",      "0",    "0",
    "0",   "0",       "0",     "30000000", "1575", "0",
};

// A ledger as a user's would look after some months.
const char* const used_lines[] = {
    "1",          "0.105",    "0.13125", "1200", "1800",   "15000", "25000",   "1500",    "1500",
    "12.5",       "3088880",  "1000",    "1000", "998600", "2350",  "300",     "2000000", "512",
    "2000",       "-1234",    "0",       "100",  "0",      "0",     "100",     "0",       "0",
    "100",        "0",        "0",       "100",  "0",      "0",     "100",     "0",       "0",
    "100",        "0",        "0",       "100",  "1",      "9720",  "-52800",  "20",      "1",
    "100000",     "180",      "300000",  "300",  "0",      "0",     "1000000", "650",     "1500000",
    "900",        "30000000", "1300",    "0",    "0",      "0",     "0",       "0",       "0",
    "2147483647", "2000",     "1",
};

std::string join(const std::vector<std::string>& lines, const char* end) {
    std::string text;
    for (const auto& line : lines) text += line + end;
    return text;
}

template <std::size_t N> std::vector<std::string> lines_of(const char* const (&lines)[N]) {
    return {std::begin(lines), std::end(lines)};
}

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class LedgerFile : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("torumea-file-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        ledger = folder / "k_cash.dat";
    }
    void TearDown() override {
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder);
    }

    void put(const std::string& text) { std::ofstream(ledger, std::ios::binary) << text; }
    void put_lines(const std::vector<std::string>& lines) { put(join(lines, "\r\n")); }

    file_read_result load() { return file_read(ram, ledger); }

    fs::path folder;
    fs::path ledger;
    global_ram ram{};
};

TEST_F(LedgerFile, DefaultRecordWritesTheDefaultFileByteForByte) {
    file_write(default_ram(), ledger);
    EXPECT_EQ(slurp(ledger), join(lines_of(default_lines), "\r\n"));
    EXPECT_EQ(std::size(default_lines), 66u);
}

TEST_F(LedgerFile, UsedLedgerComesBackByteForByte) {
    const std::string original = join(lines_of(used_lines), "\r\n");
    put(original);
    EXPECT_EQ(load().state, file_read_result::outcome::loaded);
    EXPECT_EQ(ram.fee_sw, 1);
    EXPECT_EQ(ram.sasi_ritu, 0.13125f);
    EXPECT_EQ(ram.more_ritu, 12.5f);
    EXPECT_EQ(ram.cash_hist[0], 3088880);
    EXPECT_EQ(ram.buy_money_hist[1], 2350);
    EXPECT_EQ(ram.buy_num_hist[2], 2000);
    EXPECT_EQ(ram.cash_hist[3], -1234);
    EXPECT_EQ(ram.tax_sw, 1);
    EXPECT_EQ(ram.total_profit, -52800);
    EXPECT_EQ(ram.tax_p, 20);
    EXPECT_EQ(ram.fix_level[9], 2147483647);
    EXPECT_EQ(ram.sotozei_sw, 1);
    file_write(ram, ledger);
    EXPECT_EQ(slurp(ledger), original);
    EXPECT_EQ(slurp(backup_path(ledger)), original);
}

TEST_F(LedgerFile, EachSaveKeepsTheLedgerItReplaces) {
    global_ram first = default_ram();
    first.cash_hist[0] = 1;
    global_ram second = default_ram();
    second.cash_hist[0] = 2;
    file_write(first, ledger);
    EXPECT_FALSE(fs::exists(backup_path(ledger))); // nothing to keep yet
    file_write(second, ledger);
    // The kept generation is read-only: it is replaced all the same.
    fs::permissions(backup_path(ledger), fs::perms::owner_read);
    file_write(default_ram(), ledger);
    EXPECT_EQ(slurp(ledger), ledger_text(default_ram()));
    EXPECT_EQ(slurp(backup_path(ledger)), ledger_text(second));
    EXPECT_EQ(fs::hard_link_count(ledger), 1u);
    EXPECT_EQ(fs::hard_link_count(backup_path(ledger)), 1u);
}

TEST_F(LedgerFile, LoneLineFeedsReadLikeCrLf) {
    put(join(lines_of(used_lines), "\n"));
    EXPECT_EQ(load().state, file_read_result::outcome::loaded);
    file_write(ram, ledger);
    EXPECT_EQ(slurp(ledger), join(lines_of(used_lines), "\r\n"));
}

TEST_F(LedgerFile, LastLineWithoutLineEndStillCounts) {
    std::string text = join(lines_of(used_lines), "\r\n");
    text.resize(text.size() - 2);
    put(text);
    load();
    EXPECT_EQ(ram.sotozei_sw, 1);
    EXPECT_EQ(ram.fix_fee[9], 2000);
}

// Which blocks come from the file and which from the defaults, for cut and damaged files.
TEST_F(LedgerFile, BlocksTwoAndThreeFallBackOnTheirOwn) {
    const global_ram used = [&] {
        put_lines(lines_of(used_lines));
        load();
        return ram;
    }();
    const global_ram defaults = default_ram();
    const auto block_2_of = [](const global_ram& r) {
        return std::vector<std::int64_t>{r.tax_sw, r.total_tax, r.total_profit, r.tax_p, r.mini_sw};
    };
    const auto block_3_of = [](const global_ram& r) {
        std::vector<std::int64_t> v(r.fix_level.begin(), r.fix_level.end());
        v.insert(v.end(), r.fix_fee.begin(), r.fix_fee.end());
        v.push_back(r.sotozei_sw);
        return v;
    };

    const struct {
        const char* name;
        int keep_lines; // the file is cut after this many lines; 0 keeps them all
        int bad_line;   // 1-based line replaced by bad_text; 0 for none
        const char* bad_text;
        bool block_2_read; // false: defaults
        bool block_3_read;
    } cases[] = {
        {"40 lines", 40, 0, "", false, false},        {"42 lines", 42, 0, "", false, false},
        {"45 lines", 45, 0, "", true, false},         {"65 lines", 65, 0, "", true, false},
        {"bad line 45", 0, 45, "abc", false, true},   {"line 45 is 256", 0, 45, "256", false, true},
        {"bad line 42", 0, 42, "x", false, true},     {"empty line 41", 0, 41, "", false, true},
        {"bad line 50", 0, 50, "abc", true, false},   {"empty line 50", 0, 50, "", true, false},
        {"bad line 66", 0, 66, "2.5e3", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = lines_of(used_lines);
        if (c.keep_lines > 0) lines.resize(static_cast<std::size_t>(c.keep_lines));
        if (c.bad_line > 0) lines[static_cast<std::size_t>(c.bad_line - 1)] = c.bad_text;
        put_lines(lines);
        ram = global_ram{};
        EXPECT_EQ(load().state, file_read_result::outcome::loaded);
        EXPECT_EQ(ram.cash_hist, used.cash_hist);
        EXPECT_EQ(ram.nari_ritu, used.nari_ritu);
        EXPECT_EQ(block_2_of(ram), block_2_of(c.block_2_read ? used : defaults));
        EXPECT_EQ(block_3_of(ram), block_3_of(c.block_3_read ? used : defaults));

        file_write(ram, ledger);
        const std::string written = slurp(ledger);
        EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 66);
    }
}

TEST_F(LedgerFile, LinesAfterTheSixtySixthAreIgnoredAndGoneAfterSaving) {
    std::vector<std::string> lines = lines_of(used_lines);
    lines.push_back("junk");
    put_lines(lines);
    EXPECT_EQ(load().state, file_read_result::outcome::loaded);
    EXPECT_EQ(ram.sotozei_sw, 1);
    file_write(ram, ledger);
    EXPECT_EQ(slurp(ledger), join(lines_of(used_lines), "\r\n"));
}

TEST_F(LedgerFile, MissingFileGivesEveryDefaultAndNoCopy) {
    ram.cash_hist[0] = 77;
    const file_read_result result = load();
    EXPECT_EQ(result.state, file_read_result::outcome::missing);
    EXPECT_TRUE(result.kept_copy.empty());
    EXPECT_EQ(ledger_text(ram), ledger_text(default_ram()));
    EXPECT_FALSE(fs::exists(ledger));
}

TEST_F(LedgerFile, UnusableFileGivesEveryDefaultAndIsKeptFirst) {
    std::vector<std::string> short_file = lines_of(used_lines);
    short_file.resize(39);
    std::vector<std::string> bad_block_1 = lines_of(used_lines);
    bad_block_1[10] = "3,088,88O";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"39 lines", join(short_file, "\r\n")},
        {"bad line 11", join(bad_block_1, "\r\n")},
        {"empty file", ""},
        {"binary", std::string("\x00\xFF\r\n\x01", 5)},
        {"mixed up lines", "0\r1\r2\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put(c.text);
        ram = global_ram{};
        ram.in_flag = 255;
        const file_read_result result = load();
        EXPECT_EQ(result.state, file_read_result::outcome::unreadable);
        EXPECT_EQ(ledger_text(ram), ledger_text(default_ram()));
        EXPECT_EQ(ram.in_flag, 255);
        ASSERT_FALSE(result.kept_copy.empty());
        EXPECT_EQ(result.kept_copy.parent_path(), folder);
        EXPECT_EQ(slurp(result.kept_copy), c.text);
        EXPECT_EQ(slurp(ledger), c.text); // nothing is overwritten before the user closes
    }
    // Each copy got a name of its own.
    EXPECT_TRUE(fs::exists(folder / "k_cash.dat.unreadable"));
    EXPECT_TRUE(fs::exists(folder / "k_cash.dat.unreadable.4"));
}

TEST_F(LedgerFile, FolderInPlaceOfTheLedgerIsMovedAsideAndNotWrittenInto) {
    fs::create_directory(ledger);
    std::ofstream(ledger / "note.txt") << "mine";
    const file_read_result result = load();
    EXPECT_EQ(result.state, file_read_result::outcome::unreadable);
    ASSERT_FALSE(result.kept_copy.empty());
    EXPECT_EQ(slurp(result.kept_copy / "note.txt"), "mine");
}

TEST_F(LedgerFile, FailedWriteThrowsAndLeavesTheOldLedger) {
    const std::string original = join(lines_of(used_lines), "\r\n");
    global_ram changed = default_ram();
    changed.cash_hist[0] = 5;

    // The kept generation cannot be written: a folder with content stands in its place.
    put(original);
    fs::create_directories(backup_path(ledger) / "inside");
    EXPECT_THROW(file_write(changed, ledger), std::system_error);
    EXPECT_EQ(slurp(ledger), original);
    fs::remove_all(backup_path(ledger));

    // The ledger's name is taken by a folder.
    const fs::path occupied = folder / "occupied";
    fs::create_directories(occupied / "k_cash.dat" / "inside");
    EXPECT_THROW(file_write(changed, occupied / "k_cash.dat"), std::system_error);
    EXPECT_TRUE(fs::is_directory(occupied / "k_cash.dat" / "inside"));

    // The folder does not exist.
    try {
        file_write(changed, folder / "gone" / "k_cash.dat");
        ADD_FAILURE() << "no error";
    } catch (const std::system_error& error) {
        EXPECT_NE(std::string(error.what()).find("gone"), std::string::npos) << error.what();
    }

    // Nothing was left behind but what was there before.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"k_cash.dat", "occupied"}));
}

TEST_F(LedgerFile, FailedWriteInReadOnlyFolder) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    const std::string original = join(lines_of(used_lines), "\r\n");
    put(original);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(file_write(default_ram(), ledger), std::system_error);
    EXPECT_EQ(slurp(ledger), original);
}

TEST_F(LedgerFile, WrittenRecordReadsBackField) {
    global_ram written = default_ram();
    written.more_ritu = 0.13125f;
    written.nari_ritu = 1e-6f;
    written.total_profit = -2147483647 - 1;
    written.fee_sw = 255;
    for (std::size_t i = 0; i < history_size; ++i)
        written.buy_money_hist[i] = static_cast<int>(i) * -7;
    file_write(written, ledger);
    ram.in_flag = 255;
    load();
    EXPECT_EQ(ram.in_flag, 255);
    ram.in_flag = 0;
    EXPECT_EQ(ledger_text(ram), ledger_text(written));
    EXPECT_EQ(ram.more_ritu, text_to_single(single_to_text(0.13125f)));
    EXPECT_EQ(ram.buy_money_hist, written.buy_money_hist);
}

} // namespace
} // namespace torumea
