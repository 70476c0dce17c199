#include "core/ledger/file_rw.h"

#include "core/ledger/kept_copy.h"
#include "core/numbers/field_text.h"
#include "core/numbers/number_text.h"
#include "core/numbers/numbers.h"
#include "core/platform/durable_file.h"
#include "core/platform/file_error.h"
#include "core/platform/small_file.h"
#include "core/tax/transfer_tax.h"

#include <string_view>

namespace torumea {

namespace fs = std::filesystem;

namespace {

// The three blocks of the file, field by field in line order. Reader and writer both walk
// these, so the layout stands in one place.
template <class Ram, class Visit> void visit_block_1(Ram& ram, Visit&& visit) {
    visit(ram.fee_sw);
    visit(ram.nari_ritu);
    visit(ram.sasi_ritu);
    visit(ram.nari_mini);
    visit(ram.sasi_mini);
    visit(ram.nari_max);
    visit(ram.sasi_max);
    visit(ram.reserve0);
    visit(ram.reserve1);
    visit(ram.more_ritu);
    for (std::size_t i = 0; i < history_size; ++i) {
        visit(ram.cash_hist[i]);
        visit(ram.buy_money_hist[i]);
        visit(ram.buy_num_hist[i]);
    }
}

template <class Ram, class Visit> void visit_block_2(Ram& ram, Visit&& visit) {
    visit(ram.tax_sw);
    visit(ram.total_tax);
    visit(ram.total_profit);
    visit(ram.tax_p);
    visit(ram.mini_sw);
}

template <class Ram, class Visit> void visit_block_3(Ram& ram, Visit&& visit) {
    for (std::size_t i = 0; i < flat_rows; ++i) {
        visit(ram.fix_level[i]);
        visit(ram.fix_fee[i]);
    }
    visit(ram.sotozei_sw);
}

// First line (0-based) of each block; block 3 always starts where the writer puts it.
constexpr std::size_t block_2_line = 40;
constexpr std::size_t block_3_line = 45;
constexpr std::size_t ledger_lines = 66;
// The trailer of today's rates after line 66: its first line, then one line for each rate.
constexpr std::size_t rates_line = ledger_lines;
constexpr std::size_t rates_lines = 69;
constexpr std::string_view rates_mark = "[rates]";

// Reads one block from its first line; throws calc_error at a missing or bad line.
template <class Block>
void read_block(global_ram& ram, const std::vector<std::string>& lines, std::size_t first,
                Block block) {
    std::size_t line = first;
    block(ram, [&](auto& field) {
        if (line >= lines.size()) throw calc_error("the ledger ends early");
        from_text(lines[line++], field);
    });
}

// A byte order mark some editors put first; the file is written back without it.
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// The file's lines, each without its line end: CR LF, a lone LF, or CR CR LF as a copy
// through a text-mode tool leaves it.
std::vector<std::string> lines_of(std::string_view content) {
    if (content.starts_with(byte_order_mark)) content.remove_prefix(byte_order_mark.size());
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < content.size()) {
        std::size_t end = content.find('\n', at);
        if (end == std::string::npos) end = content.size();
        std::string line(content.substr(at, end - at));
        while (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        at = end + 1;
    }
    return lines;
}

// Lines after the layout that hold more than blanks.
std::size_t lines_after(const std::vector<std::string>& lines, std::size_t layout_end) {
    std::size_t held = 0;
    for (std::size_t i = layout_end; i < lines.size(); ++i)
        if (lines[i].find_first_not_of(" \t\r") != std::string::npos) ++held;
    return held;
}

// A file that ends where a block would begin holds the blocks before it and no more.
bool ends_before(const std::vector<std::string>& lines, std::size_t first_line) {
    return lines.size() <= first_line &&
           (lines.size() == block_2_line || lines.size() == block_3_line);
}

// A block after the first: a bad or missing line gives it its defaults, and counts as damage
// unless the file simply ends before the block.
template <class Block>
void read_later_block(global_ram& ram, const std::vector<std::string>& lines, std::size_t first,
                      ledger_block which, void (*defaults)(global_ram&), file_read_result& result,
                      Block block) {
    try {
        read_block(ram, lines, first, block);
    } catch (const calc_error&) {
        defaults(ram);
        if (!ends_before(lines, first)) result.damaged.push_back(which);
    }
}

// The rates trailer, when line 67 opens one; lines after 66 without it are not the file's.
// A trailer that does not read, or whose transfer tax rate is not the whole per cent of line
// 44, leaves both rates unset.
// Gives the line after the layout: after the trailer when there is one, else after line 66.
std::size_t read_rates(global_ram& ram, const std::vector<std::string>& lines,
                       file_read_result& result) {
    ram.tax_p_milli.reset();
    ram.sotozei_ritu.reset();
    if (lines.size() <= rates_line || lines[rates_line] != rates_mark) return ledger_lines;
    try {
        if (lines.size() < rates_lines) throw calc_error("the trailer ends early");
        std::optional<std::int32_t> milli;
        std::optional<float> ritu;
        from_text(lines[rates_line + 1], milli);
        from_text(lines[rates_line + 2], ritu);
        if (milli && whole_per_cent(transfer_tax_rate{*milli}) != ram.tax_p)
            throw calc_error("the rate is not the one of line 44");
        ram.tax_p_milli = milli;
        ram.sotozei_ritu = ritu;
    } catch (const calc_error&) {
        result.damaged.push_back(ledger_block::rates);
    }
    return rates_lines;
}

// Keeps the file beside the ledger before anything can overwrite it: a copy of what was read,
// or the file itself moved aside. Empty when neither worked. A file that was read is never
// moved: it holds what the run read, so when no copy can be made (a full disk) it stays in
// place, and the store copies it at the first save that succeeds.
fs::path keep_unusable(const fs::path& file, const std::string* content, file_read_result& result) {
    if (content) {
        try {
            return keep_copy(file, unreadable_suffix, *content);
        } catch (const file_error&) {
            result.copy_pending = true;
            return {};
        }
    }
    try {
        return move_aside(file, unreadable_suffix);
    } catch (const file_error&) {
        return {};
    }
}

file_read_result found_as(file_read_result::outcome state, const fs::path& file) {
    file_read_result result{};
    result.state = state;
    result.file = file;
    return result;
}

// Every default, for a ledger that gives nothing; in_flag is not the file's to set.
void load_defaults(global_ram& ram) {
    const std::uint8_t in_flag = ram.in_flag;
    ram = default_ram();
    ram.in_flag = in_flag;
}

} // namespace

std::string ledger_text(const global_ram& ram) {
    std::string text;
    const auto write = [&](const auto& field) {
        text += to_text(field);
        text += "\r\n";
    };
    visit_block_1(ram, write);
    visit_block_2(ram, write);
    visit_block_3(ram, write);
    if (ram.tax_p_milli || ram.sotozei_ritu) {
        text += rates_mark;
        text += "\r\n";
        write(ram.tax_p_milli);
        write(ram.sotozei_ritu);
    }
    return text;
}

file_read_result file_read(global_ram& ram, const fs::path& ledger) {
    const fs::path file = file_behind_links(ledger);
    small_file found = read_small_file(file, ledger_size_limit);
    if (found.state == small_file::kind::missing) {
        load_defaults(ram);
        return found_as(file_read_result::outcome::missing, file);
    }
    // Only a ledger is written through a link: a link to anything else is moved aside itself,
    // so the file it leads to, whatever it is, is neither read further nor replaced.
    const bool through_link = file != ledger;
    if (found.state == small_file::kind::unreadable &&
        (found.error == std::errc::permission_denied ||
         found.error == std::errc::operation_not_permitted)) {
        // Not this user's to read: not damage, and left exactly where it is.
        load_defaults(ram);
        file_read_result result = found_as(file_read_result::outcome::unreadable, ledger);
        result.denied = found.error;
        return result;
    }
    if (found.state != small_file::kind::regular) {
        // A folder, FIFO, device, huge or unreadable file: moved aside, never read or copied.
        load_defaults(ram);
        file_read_result result = found_as(file_read_result::outcome::unreadable, ledger);
        result.kept_copy = keep_unusable(ledger, nullptr, result);
        return result;
    }

    file_read_result result = found_as(file_read_result::outcome::loaded, file);
    result.content = std::move(found.content);
    const std::vector<std::string> lines = lines_of(*result.content);
    try {
        read_block(ram, lines, 0, [](auto& r, auto&& v) { visit_block_1(r, v); });
    } catch (const calc_error&) {
        load_defaults(ram);
        result.state = file_read_result::outcome::unreadable;
        result.kept_copy = keep_unusable(ledger, through_link ? nullptr : &*result.content, result);
        result.file = ledger;
        if (through_link) result.content.reset(); // not a ledger's: no generation of it is kept
        return result;
    }
    read_later_block(ram, lines, block_2_line, ledger_block::tax, set_tax_defaults, result,
                     [](auto& r, auto&& v) { visit_block_2(r, v); });
    read_later_block(ram, lines, block_3_line, ledger_block::flat, set_flat_defaults, result,
                     [](auto& r, auto&& v) { visit_block_3(r, v); });
    result.lines_ignored = lines_after(lines, read_rates(ram, lines, result));
    if (!result.damaged.empty()) result.kept_copy = keep_unusable(file, &*result.content, result);
    return result;
}

bool ledger_from_text(global_ram& ram, const std::string& text) {
    const std::vector<std::string> lines = lines_of(text);
    global_ram read = ram;
    try {
        read_block(read, lines, 0, [](auto& r, auto&& v) { visit_block_1(r, v); });
    } catch (const calc_error&) {
        return false;
    }
    file_read_result ignored{};
    read_later_block(read, lines, block_2_line, ledger_block::tax, set_tax_defaults, ignored,
                     [](auto& r, auto&& v) { visit_block_2(r, v); });
    read_later_block(read, lines, block_3_line, ledger_block::flat, set_flat_defaults, ignored,
                     [](auto& r, auto&& v) { visit_block_3(r, v); });
    read_rates(read, lines, ignored);
    ram = read;
    return true;
}

void file_write(const global_ram& ram, const fs::path& ledger) {
    const fs::path file = file_behind_links(ledger);
    replace_file_durably(file, ledger_text(ram), temporary_path(file), file);
}

} // namespace torumea
