// Reading and writing k_cash.dat.
#include "core/ledger/file_rw.h"

#include "core/numbers/number_text.h"
#include "core/platform/file_error.h"
#include "tests/core/ledger_folder.h"
#include "tests/core/system_facts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string_view>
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

// The end follows the last line as well, as in the files that file_write makes.
std::string join(const std::vector<std::string>& lines, const char* end) {
    std::string text;
    for (const auto& line : lines) text += line + end;
    return text;
}

// The array is taken by reference so that its length is deduced; the tables can grow without a
// count to keep in step.
template <std::size_t N> std::vector<std::string> lines_of(const char* const (&lines)[N]) {
    return {std::begin(lines), std::end(lines)};
}

using testing::peak_memory_kib;
using testing::put_file;
using testing::slurp;

// The fixture of most tests here. put and put_lines fill the ledger in the test's folder, load
// reads it into ram, and the test then looks at the record, at the result of the read and at the
// files left in the folder.
class LedgerFile : public testing::ledger_folder_test {
protected:
    // Uses the line ending file_write gives, so an unchanged ledger can be compared byte for byte.
    void put_lines(const std::vector<std::string>& lines) { put(join(lines, "\r\n")); }

    // The record lands in the fixture's ram and the returned result tells how the read went. A
    // second load in one test reads over the record of the first.
    file_read_result load() { return file_read(ram, ledger); }

    // Starts as a plain global_ram{}, not as default_ram(), so that defaults found after a load
    // were put there by the load.
    global_ram ram{};
};

TEST_F(LedgerFile, DefaultRecordWritesTheDefaultFileByteForByte) {
    file_write(default_ram(), ledger);
    EXPECT_EQ(slurp(ledger), join(lines_of(default_lines), "\r\n"));
    // The layout is 66 lines. The comparison above would pass with a table and a writer that were
    // both short, and this fixes the number itself.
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
    // Writing the record straight back shows that no value changed its text on the way, such as
    // 0.13125 or -1234.
    file_write(ram, ledger);
    EXPECT_EQ(slurp(ledger), original);
}

TEST_F(LedgerFile, LoneLineFeedsReadLikeCrLf) {
    put(join(lines_of(used_lines), "\n"));
    EXPECT_EQ(load().state, file_read_result::outcome::loaded);
    // The line ending isn't remembered: a file read with lone line feeds is saved with CR LF.
    file_write(ram, ledger);
    EXPECT_EQ(slurp(ledger), join(lines_of(used_lines), "\r\n"));
}

// What editors and copies through text-mode tools make of a ledger: the same ledger, written
// back plainly.
struct line_shape {
    const char* name;
    const char* first; // before line 1
    const char* end;   // after every line
};

// A parameterised test needs a fixture with WithParamInterface, so this one stands beside
// LedgerFile and its test keeps a record of its own.
class LedgerLineShapes : public testing::ledger_folder_test,
                         public ::testing::WithParamInterface<line_shape> {};

TEST_P(LedgerLineShapes, ReadAsTheSameLedger) {
    const std::string plain = join(lines_of(used_lines), "\r\n");
    put(GetParam().first + join(lines_of(used_lines), GetParam().end));
    global_ram ram{};
    const file_read_result result = file_read(ram, ledger);
    EXPECT_EQ(result.state, file_read_result::outcome::loaded);
    // These shapes are no damage: with no block reported there is also no copy kept.
    EXPECT_TRUE(result.damaged.empty());
    EXPECT_TRUE(result.kept_copy.empty());
    EXPECT_EQ(ledger_text(ram), plain);
    file_write(ram, ledger);
    EXPECT_EQ(slurp(ledger), plain);
}

// The last argument turns the name of a shape into the end of the test's name, where GoogleTest
// accepts just letters, digits and underscores. A new shape has to be named that way.
INSTANTIATE_TEST_SUITE_P(LedgerFile, LedgerLineShapes,
                         ::testing::Values(line_shape{"byte_order_mark", "\xEF\xBB\xBF", "\r\n"},
                                           line_shape{"cr_cr_lf", "", "\r\r\n"},
                                           line_shape{"both", "\xEF\xBB\xBF", "\r\r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Lines that are not the layout's are not read, but counted, so the user is told.
TEST_F(LedgerFile, LinesAfterTheLayoutAreCounted) {
    std::vector<std::string> lines = lines_of(used_lines);
    put_lines(lines);
    EXPECT_EQ(load().lines_ignored, 0u);
    // Four lines are added and two are counted, as the empty one and the one of spaces hold
    // nothing to lose.
    lines.insert(lines.end(), {"my note", "", "  ", "another"});
    put_lines(lines);
    EXPECT_EQ(load().lines_ignored, 2u);
    std::vector<std::string> with_rates = lines_of(used_lines);
    with_rates[43] = "20";
    with_rates.insert(with_rates.end(), {"[rates]", "20315", "10", "line 70"});
    put_lines(with_rates);
    const file_read_result result = load();
    EXPECT_TRUE(result.damaged.empty());
    EXPECT_EQ(ram.tax_p_milli, 20315);
    EXPECT_EQ(result.lines_ignored, 1u);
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
    // The intact file is read once through the fixture and the record copied out, because the
    // cases below overwrite ram.
    const global_ram used = [&] {
        put_lines(lines_of(used_lines));
        load();
        return ram;
    }();
    const global_ram defaults = default_ram();
    // The fields are widened to 64 bits so that fields of different widths compare in one vector
    // and a failure prints the numbers, which single bytes would show as characters.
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
        std::vector<ledger_block> damaged; // a file that ends before a block only leaves it out
    } cases[] = {
        {"40 lines", 40, 0, "", false, false, {}},
        {"42 lines", 42, 0, "", false, false, {ledger_block::tax, ledger_block::flat}},
        {"45 lines", 45, 0, "", true, false, {}},
        {"65 lines", 65, 0, "", true, false, {ledger_block::flat}},
        {"bad line 45", 0, 45, "abc", false, true, {ledger_block::tax}},
        {"line 45 is 256", 0, 45, "256", false, true, {ledger_block::tax}},
        {"bad line 42", 0, 42, "x", false, true, {ledger_block::tax}},
        {"tab after line 42", 0, 42, "-52800\t", false, true, {ledger_block::tax}},
        {"empty line 41", 0, 41, "", false, true, {ledger_block::tax}},
        {"bad line 50", 0, 50, "abc", true, false, {ledger_block::flat}},
        {"empty line 50", 0, 50, "", true, false, {ledger_block::flat}},
        {"bad line 66", 0, 66, "2.5e3", true, false, {ledger_block::flat}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = lines_of(used_lines);
        if (c.keep_lines > 0) lines.resize(static_cast<std::size_t>(c.keep_lines));
        // Lines are numbered from 1 in the table, hence the index one lower.
        if (c.bad_line > 0) lines[static_cast<std::size_t>(c.bad_line - 1)] = c.bad_text;
        put_lines(lines);
        // A fresh record for each case, so that a value left from the case before can't pass for
        // one read or defaulted now.
        ram = global_ram{};
        const file_read_result result = load();
        EXPECT_EQ(result.state, file_read_result::outcome::loaded);
        EXPECT_EQ(result.damaged, c.damaged);
        // A damaged file is kept before anything can overwrite it, so no value is lost.
        if (c.damaged.empty()) {
            EXPECT_TRUE(result.kept_copy.empty());
        } else {
            EXPECT_EQ(slurp(result.kept_copy), join(lines, "\r\n"));
            // Removed so that the copy of one case can't be taken for that of the next.
            fs::remove(result.kept_copy);
        }
        // The settings and the history come from the file in all of these cases; a damaged later
        // block doesn't take them along.
        EXPECT_EQ(ram.cash_hist, used.cash_hist);
        EXPECT_EQ(ram.nari_ritu, used.nari_ritu);
        // Compares the block as a whole, so a block half from the file and half from the defaults
        // fails.
        EXPECT_EQ(block_2_of(ram), block_2_of(c.block_2_read ? used : defaults));
        EXPECT_EQ(block_3_of(ram), block_3_of(c.block_3_read ? used : defaults));

        file_write(ram, ledger);
        const std::string written = slurp(ledger);
        // The writer puts out the full layout whatever was read, so a file cut short has its 66
        // lines again after one save.
        EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 66);
    }
}

TEST_F(LedgerFile, LinesAfterTheSixtySixthAreIgnoredAndGoneAfterSaving) {
    std::vector<std::string> lines = lines_of(used_lines);
    lines.push_back("junk");
    put_lines(lines);
    EXPECT_EQ(load().state, file_read_result::outcome::loaded);
    EXPECT_EQ(ram.sotozei_sw, 1);
    // The text is made from the record alone, which has no place for the extra line.
    file_write(ram, ledger);
    EXPECT_EQ(slurp(ledger), join(lines_of(used_lines), "\r\n"));
}

// Today's rates follow line 66 only when one is set; lines 1 to 66 stay as they were.
TEST_F(LedgerFile, RatesTrailerWrittenOnlyWhenARateIsSet) {
    const std::string layout = join(lines_of(used_lines), "\r\n");
    put(layout);
    load();
    // The transfer rate is in thousandths of a percent, so 20315 is 20.315 %. An unset rate beside
    // a set one is written as an empty line, which keeps the other on its own line.
    const struct {
        std::optional<std::int32_t> milli;
        std::optional<float> ritu;
        const char* trailer;
    } cases[] = {
        {std::nullopt, std::nullopt, ""},
        {20315, 10.0f, "[rates]\r\n20315\r\n10\r\n"},
        {20315, std::nullopt, "[rates]\r\n20315\r\n\r\n"},
        {std::nullopt, 8.0f, "[rates]\r\n\r\n8\r\n"},
        {19500, 0.5f, "[rates]\r\n19500\r\n0.5\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trailer);
        global_ram written = ram;
        written.tax_p_milli = c.milli;
        written.sotozei_ritu = c.ritu;
        if (c.milli) written.tax_p = text_to_long(thousandths_to_text(*c.milli));
        std::string expected = ledger_text(ram);
        // ledger_text(written) ends with the trailer, and the cut to the length of the bare layout
        // removes it. The lengths agree as long as tax_p keeps two digits, as it does in these
        // cases.
        if (c.milli) expected = ledger_text(written).substr(0, expected.size());
        expected += c.trailer;
        file_write(written, ledger);
        EXPECT_EQ(slurp(ledger), expected);

        // Read back and saved again, byte for byte.
        global_ram read{};
        const file_read_result result = file_read(read, ledger);
        EXPECT_TRUE(result.damaged.empty());
        // Compared as optionals, so an empty line has to come back as unset and not as a rate of
        // zero.
        EXPECT_EQ(read.tax_p_milli, c.milli);
        EXPECT_EQ(read.sotozei_ritu, c.ritu);
        file_write(read, ledger);
        EXPECT_EQ(slurp(ledger), expected);
    }
}

// A damaged trailer leaves both rates unset and is kept like a damaged block; lines after 66
// that open no trailer are ignored as ever.
TEST_F(LedgerFile, RatesTrailerDamagedOrAbsent) {
    const std::vector<std::string> layout = lines_of(used_lines); // line 44: 20
    const struct {
        const char* name;
        std::vector<std::string> after_66;
        bool damaged;
    } cases[] = {
        {"only its mark", {"[rates]"}, true},
        {"a rate line missing", {"[rates]", "20315"}, true},
        {"a transfer rate that does not read", {"[rates]", "abc", "10"}, true},
        {"a consumption rate that does not read", {"[rates]", "20315", "x"}, true},
        {"a transfer rate not of line 44", {"[rates]", "10315", "10"}, true},
        {"a tab after the rate", {"[rates]", "20315\t", "10"}, true},
        {"another mark", {"[Rates]", "20315", "10"}, false},
        {"junk", {"junk"}, false},
        {"two empty rates", {"[rates]", "", ""}, false},
        {"lines after 69", {"[rates]", "20315", "10", "junk"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = layout;
        lines.insert(lines.end(), c.after_66.begin(), c.after_66.end());
        put_lines(lines);
        ram = global_ram{};
        // Both rates are set beforehand, so the checks below show that a load clears them when the
        // file gives none.
        ram.tax_p_milli = 1;
        ram.sotozei_ritu = 1.0f;
        const file_read_result result = load();
        EXPECT_EQ(result.state, file_read_result::outcome::loaded);
        EXPECT_EQ(ram.tax_p, 20);
        if (c.damaged) {
            EXPECT_EQ(result.damaged, std::vector<ledger_block>{ledger_block::rates});
            EXPECT_EQ(slurp(result.kept_copy), join(lines, "\r\n"));
            fs::remove(result.kept_copy);
        } else {
            EXPECT_TRUE(result.damaged.empty());
        }
        // Found by the name of the case, so renaming it in the table means changing it here. The
        // string_view makes this a comparison of the text; two plain pointers would compare
        // addresses.
        const bool rates_read = std::string_view(c.name) == "lines after 69";
        EXPECT_EQ(ram.tax_p_milli, rates_read ? std::optional<std::int32_t>(20315) : std::nullopt);
        EXPECT_EQ(ram.sotozei_ritu, rates_read ? std::optional<float>(10.0f) : std::nullopt);
        file_write(ram, ledger);
        // After a save the trailer is there only if it was read. A damaged one is gone from the
        // ledger and survives in the kept copy.
        std::vector<std::string> saved = layout;
        if (rates_read) saved.insert(saved.end(), {"[rates]", "20315", "10"});
        EXPECT_EQ(slurp(ledger), join(saved, "\r\n"));
    }
}

TEST_F(LedgerFile, MissingFileGivesEveryDefaultAndNoCopy) {
    // A value that is no default, to show that a missing file resets the record and doesn't leave
    // it as it was.
    ram.cash_hist[0] = 77;
    const file_read_result result = load();
    EXPECT_EQ(result.state, file_read_result::outcome::missing);
    EXPECT_TRUE(result.kept_copy.empty());
    EXPECT_EQ(ledger_text(ram), ledger_text(default_ram()));
    // Reading alone creates no ledger; that waits for the first write.
    EXPECT_FALSE(fs::exists(ledger));
}

TEST_F(LedgerFile, UnusableFileGivesEveryDefaultAndIsKeptFirst) {
    std::vector<std::string> short_file = lines_of(used_lines);
    // One line short of the 40 that the settings and history take, and those have no defaults of
    // their own to fall back on: without them the whole file is unreadable.
    short_file.resize(39);
    std::vector<std::string> bad_block_1 = lines_of(used_lines);
    bad_block_1[10] = "3,088,88O";
    // The binary text is built with its length because it starts with a zero byte; made from the
    // literal alone it would be empty and repeat the case before it.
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
        // in_flag isn't part of the file, so a load that fills in every default must still leave
        // it alone. The check below relies on this value being no default.
        ram.in_flag = 255;
        const file_read_result result = load();
        EXPECT_EQ(result.state, file_read_result::outcome::unreadable);
        EXPECT_EQ(ledger_text(ram), ledger_text(default_ram()));
        EXPECT_EQ(ram.in_flag, 255);
        // Stops here if no copy was made, since the checks that follow read it.
        ASSERT_FALSE(result.kept_copy.empty());
        EXPECT_EQ(result.kept_copy.parent_path(), folder);
        EXPECT_EQ(slurp(result.kept_copy), c.text);
        EXPECT_EQ(slurp(ledger), c.text); // nothing is overwritten before the user closes
    }
    // Each copy got a name of its own.
    EXPECT_TRUE(fs::exists(folder / "k_cash.dat.unreadable"));
    // The five copies are left in place from case to case, so a name that is taken has to get a
    // number added rather than be overwritten.
    EXPECT_TRUE(fs::exists(folder / "k_cash.dat.unreadable.4"));
}

// Anything but a small regular file is unreadable at once: never opened for blocking, never
// read whole, never copied, only moved aside by rename. The bounds are far above what a
// bounded read takes and far below what a whole read of these did.
TEST_F(LedgerFile, StrangeFilesAreMovedAsideWithoutBeingRead) {
    // Holds what the links lead to. It lives through all the cases, which is why the files of
    // earlier ones are still allowed in it further down.
    const fs::path elsewhere = folder / "elsewhere";
    fs::create_directory(elsewhere);
    // make puts the strange thing where the ledger should be, and kept_as is the type it must
    // still have once moved aside. A link is expected to stay a link, not to become a copy of its
    // target.
    const struct {
        const char* name;
        std::function<void()> make;
        fs::file_type kept_as;
    } cases[] = {
        {"a folder",
         [&] {
             fs::create_directory(ledger);
             std::ofstream(ledger / "note.txt") << "mine";
         },
         fs::file_type::directory},
#ifndef _WIN32 // no FIFOs and no symbolic links on Windows
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(ledger.c_str(), 0600), 0); }, fs::file_type::fifo},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", ledger); },
         fs::file_type::symlink},
        {"a link to a folder", [&] { fs::create_directory_symlink(elsewhere, ledger); },
         fs::file_type::symlink},
        {"a link to a huge file",
         [&] {
             put_file(elsewhere / "huge", std::string(ledger_size_limit + 1, '0'));
             fs::create_symlink(elsewhere / "huge", ledger);
         },
         fs::file_type::symlink},
        {"a link to a file that is no ledger",
         [&] {
             put_file(elsewhere / "notes.txt", "mine");
             fs::create_symlink(elsewhere / "notes.txt", ledger);
         },
         fs::file_type::symlink},
#endif
        {"a sparse file of 2 GB",
         [&] {
             put("");
             fs::resize_file(ledger, std::uintmax_t{2} << 30);
         },
         fs::file_type::regular},
        {"one byte beyond the limit", [&] { put(std::string(ledger_size_limit + 1, '0')); },
         fs::file_type::regular},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        ram = global_ram{};
        // Taken after make, so that the large string some cases build is already in the peak. The
        // peak never falls, so the difference can come only from the load.
        const long peak_before = peak_memory_kib();
        const auto start = std::chrono::steady_clock::now();
        const file_read_result result = load();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        // The allowance is 64 MiB. Reading the sparse file whole would take 2 GB, and /dev/zero
        // has no end at all.
        EXPECT_LT(peak_memory_kib() - peak_before, 64 * 1024);
        EXPECT_EQ(result.state, file_read_result::outcome::unreadable);
        EXPECT_EQ(ledger_text(ram), ledger_text(default_ram()));
        // The exact name without a number is expected, which holds because each case removes its
        // copy at the end.
        EXPECT_EQ(result.kept_copy, folder / "k_cash.dat.unreadable");
        // symlink_status looks at the link itself; status would follow it and report the type of
        // the target.
        EXPECT_EQ(fs::symlink_status(result.kept_copy).type(), c.kept_as);
        // Asked through symlink_status too, as plain exists would also say no for a link that is
        // still there but leads nowhere.
        EXPECT_FALSE(fs::exists(fs::symlink_status(ledger))); // out of the writer's way
        EXPECT_EQ(result.file, ledger);                       // a plain file from now on
        // What a link led to stays as it was, with nothing made beside it.
        EXPECT_TRUE(fs::is_directory(elsewhere));
        for (const auto& entry : fs::directory_iterator(elsewhere)) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "huge" || name == "notes.txt") << name;
        }
        // Present only once the case that makes it has run, and the cases with links don't exist
        // on Windows.
        if (fs::exists(elsewhere / "notes.txt")) {
            EXPECT_EQ(slurp(elsewhere / "notes.txt"), "mine");
        }
        // remove_all, because the kept thing may be a folder with content. For a link it removes
        // the link and not what it leads to, so elsewhere keeps its files.
        fs::remove_all(result.kept_copy);
    }
}

// Not this user's to read is not damage: nothing is moved or copied, and the reason is given.
TEST_F(LedgerFile, AFileThisUserMayNotReadIsLeftInPlace) {
    TORUMEA_POSIX_ONLY("a file closed by its mode");
    // Root isn't held back by the mode bits, so the load would succeed and the test would say
    // nothing.
    if (testing::running_as_root()) GTEST_SKIP() << "root reads every file";
    const std::string original = join(lines_of(used_lines), "\r\n");
    put(original);
    fs::permissions(ledger, fs::perms::none);
    const file_read_result result = load();
    EXPECT_EQ(result.state, file_read_result::outcome::unreadable);
    // denied carries the reason apart from the outcome, which is unreadable for damaged files as
    // well.
    EXPECT_EQ(result.denied, std::errc::permission_denied);
    EXPECT_TRUE(result.kept_copy.empty());
    // The right to read is given back before the content is compared, as the test runs as the same
    // user that was shut out.
    fs::permissions(ledger, fs::perms::owner_read);
    EXPECT_EQ(slurp(ledger), original);
    EXPECT_FALSE(fs::exists(folder / "k_cash.dat.unreadable"));
}

// A folder this user may not enter holds a ledger all the same: left as it is.
TEST_F(LedgerFile, AFolderThisUserMayNotEnterIsLeftAlone) {
    TORUMEA_POSIX_ONLY("a folder closed by its mode");
    if (testing::running_as_root()) GTEST_SKIP() << "root enters every folder";
    const fs::path closed = folder / "closed";
    fs::create_directory(closed);
    put_file(closed / "k_cash.dat", join(lines_of(used_lines), "\r\n"));
    fs::permissions(closed, fs::perms::none);
    global_ram ram{};
    const file_read_result result = file_read(ram, closed / "k_cash.dat");
    // Opened again right after the load and before the first check, because listing the folder
    // below, and deleting it later, needs these rights.
    fs::permissions(closed, fs::perms::owner_all);
    EXPECT_EQ(result.state, file_read_result::outcome::unreadable);
    EXPECT_EQ(result.denied, std::errc::permission_denied);
    // One entry means that neither a copy nor a temporary file was put beside the ledger.
    EXPECT_EQ(std::distance(fs::directory_iterator(closed), fs::directory_iterator()), 1);
}

// The link stays and the file it leads to, in its own folder, is replaced; a link that leads
// to no file yet creates it there.
TEST_F(LedgerFile, LinkedLedgerIsReadAndWrittenThrough) {
    TORUMEA_POSIX_ONLY("symbolic links");
    const fs::path synced = folder / "synced";
    fs::create_directory(synced);
    const fs::path target = synced / "ledger.txt";
    const std::string original = join(lines_of(used_lines), "\r\n");
    std::ofstream(target, std::ios::binary) << original;
    // A relative target is resolved from the folder of the link, not from the working directory,
    // so this leads to the file just written.
    fs::create_symlink("synced/ledger.txt", ledger);

    EXPECT_EQ(load().state, file_read_result::outcome::loaded);
    EXPECT_EQ(ram.cash_hist[0], 3088880);
    ram.cash_hist[0] = 1;
    file_write(ram, ledger);
    EXPECT_TRUE(fs::is_symlink(ledger));
    // The text of the link is compared as well: a link made anew with an absolute path would fail
    // here.
    EXPECT_EQ(fs::read_symlink(ledger), "synced/ledger.txt");
    EXPECT_EQ(slurp(target), ledger_text(ram));
    // The backup and the temporary file take their folder and name from the target, so they stand
    // in synced and not beside the link.
    EXPECT_EQ(backup_path(ledger), synced / "ledger.txt.bak");
    EXPECT_EQ(temporary_path(ledger), synced / "ledger.txt.tmp");

    // Leaves the link leading to nothing. The read then reports a missing ledger and fills in the
    // defaults, and the write creates the target without replacing the link.
    fs::remove(target);
    global_ram fresh{};
    EXPECT_EQ(file_read(fresh, ledger).state, file_read_result::outcome::missing);
    file_write(fresh, ledger);
    EXPECT_TRUE(fs::is_symlink(ledger));
    EXPECT_EQ(slurp(target), ledger_text(default_ram()));
}

TEST_F(LedgerFile, FailedWriteThrowsAndLeavesTheOldLedger) {
    const std::string original = join(lines_of(used_lines), "\r\n");
    // Differs from the old ledger, so that a write that got through in spite of the error would
    // show in the comparison.
    global_ram changed = default_ram();
    changed.cash_hist[0] = 5;

    // The temporary name is taken by a folder with content, which is never removed.
    put(original);
    fs::create_directories(temporary_path(ledger) / "inside");
    try {
        file_write(changed, ledger);
        // Reached only if the write returns normally. Without it a write that reports nothing
        // would pass the test.
        ADD_FAILURE() << "no error";
    } catch (const file_error& error) {
        EXPECT_EQ(error.step, file_step::create_temporary);
        EXPECT_EQ(error.path, temporary_path(ledger));
        EXPECT_EQ(error.code(), std::errc::file_exists);
    }
    EXPECT_EQ(slurp(ledger), original);
    // Cleared so that the final listing of the folder shows only what the writes themselves left.
    fs::remove_all(temporary_path(ledger));

    // The ledger's name is taken by a folder.
    const fs::path occupied = folder / "occupied";
    // Here the temporary name is free and the obstacle comes at the last step, so the error names
    // the ledger's path and the replacing step instead.
    fs::create_directories(occupied / "k_cash.dat" / "inside");
    try {
        file_write(changed, occupied / "k_cash.dat");
        ADD_FAILURE() << "no error";
    } catch (const file_error& error) {
        EXPECT_EQ(error.step, file_step::replace_ledger);
        EXPECT_EQ(error.path, occupied / "k_cash.dat");
        EXPECT_EQ(error.code(), std::errc::is_a_directory);
    }
    EXPECT_TRUE(fs::is_directory(occupied / "k_cash.dat" / "inside"));

    // The folder does not exist.
    try {
        // The folder isn't created on the way: the first thing to fail is the temporary file, and
        // its path is the one reported.
        file_write(changed, folder / "gone" / "k_cash.dat");
        ADD_FAILURE() << "no error";
    } catch (const file_error& error) {
        EXPECT_EQ(error.path, folder / "gone" / "k_cash.dat.tmp");
        EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
    }

    // Nothing was left behind but what was there before.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before they are compared. A
    // left-over .tmp or .bak, or a folder named gone, would show up here.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"k_cash.dat", "occupied"}));
}

TEST_F(LedgerFile, FailedWriteInReadOnlyFolder) {
    TORUMEA_POSIX_ONLY("a folder closed by its mode");
    if (testing::running_as_root()) GTEST_SKIP() << "root writes into read-only folders";
    const std::string original = join(lines_of(used_lines), "\r\n");
    put(original);
    // Reading and entering stay allowed, so the old ledger can still be found and compared; only
    // creating or renaming a file in the folder is refused.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    try {
        file_write(default_ram(), ledger);
        ADD_FAILURE() << "no error";
    } catch (const file_error& error) {
        // The failure comes at the first step, before the old ledger is touched.
        EXPECT_EQ(error.step, file_step::create_temporary);
        EXPECT_EQ(error.code(), std::errc::permission_denied);
    }
    EXPECT_EQ(slurp(ledger), original);
}

TEST_F(LedgerFile, WrittenRecordReadsBackField) {
    global_ram written = default_ram();
    written.more_ritu = 0.13125f;
    // A rate this small may be written with an exponent, which the reader then has to take back.
    written.nari_ritu = 1e-6f;
    // Written as a difference because 2147483648 doesn't fit an int, so its negation wouldn't be
    // an int constant.
    written.total_profit = -2147483647 - 1;
    written.fee_sw = 255;
    // Gives each month a different value, 0, -7, -14 and so on, so that two months exchanged on
    // the way would be noticed.
    for (std::size_t i = 0; i < history_size; ++i)
        written.buy_money_hist[i] = static_cast<int>(i) * -7;
    file_write(written, ledger);
    // Set after the write and checked after the load, since a successful read must leave it alone
    // as much as a failed one.
    ram.in_flag = 255;
    load();
    EXPECT_EQ(ram.in_flag, 255);
    ram.in_flag = 0;
    EXPECT_EQ(ledger_text(ram), ledger_text(written));
    // The file holds the rate as text, so the value to expect is the one that comes back from that
    // text.
    EXPECT_EQ(ram.more_ritu, text_to_single(single_to_text(0.13125f)));
    EXPECT_EQ(ram.buy_money_hist, written.buy_money_hist);
}

} // namespace
} // namespace torumea
