#include "core/file_rw.h"

#include "core/durable_file.h"
#include "core/field_text.h"
#include "core/numbers.h"

#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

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

// Up to the 66 lines that are read, each without its CR LF or lone LF. Sets ok to false
// when the file cannot be opened or read.
std::vector<std::string> read_lines(const fs::path& ledger, bool& ok) {
    std::vector<std::string> lines;
    std::ifstream in(ledger, std::ios::binary);
    ok = static_cast<bool>(in);
    std::string line;
    while (lines.size() < ledger_lines && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    if (in.bad()) ok = false;
    return lines;
}

// Keeps an unusable ledger beside it under a name nothing else writes. Returns an empty path
// when it could be neither copied nor moved aside.
fs::path keep_unreadable(const fs::path& ledger) {
    for (int number = 0; number < 1000; ++number) {
        fs::path candidate = ledger;
        candidate += ".unreadable";
        if (number > 0) candidate += "." + std::to_string(number);
        std::error_code error;
        if (fs::exists(fs::symlink_status(candidate, error))) continue;
        if (fs::copy_file(ledger, candidate, fs::copy_options::none, error)) return candidate;
        fs::remove(candidate, error); // a copy cut short
        // A file that cannot be read may still be moved out of the writer's way.
        fs::rename(ledger, candidate, error);
        return error ? fs::path() : candidate;
    }
    return {};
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
    return text;
}

fs::path backup_path(const fs::path& ledger) {
    fs::path backup = ledger;
    backup += ".bak";
    return backup;
}

file_read_result file_read(global_ram& ram, const fs::path& ledger) {
    std::error_code error;
    if (fs::symlink_status(ledger, error).type() == fs::file_type::not_found) {
        load_defaults(ram);
        return {file_read_result::outcome::missing, {}};
    }

    bool ok = false;
    const std::vector<std::string> lines = read_lines(ledger, ok);
    try {
        if (!ok) throw calc_error("the ledger cannot be read");
        read_block(ram, lines, 0, [](auto& r, auto&& v) { visit_block_1(r, v); });
    } catch (const calc_error&) {
        load_defaults(ram);
        return {file_read_result::outcome::unreadable, keep_unreadable(ledger)};
    }
    try {
        read_block(ram, lines, block_2_line, [](auto& r, auto&& v) { visit_block_2(r, v); });
    } catch (const calc_error&) {
        set_tax_defaults(ram);
    }
    try {
        read_block(ram, lines, block_3_line, [](auto& r, auto&& v) { visit_block_3(r, v); });
    } catch (const calc_error&) {
        set_flat_defaults(ram);
    }
    return {file_read_result::outcome::loaded, {}};
}

void file_write(const global_ram& ram, const fs::path& ledger) {
    replace_file_durably(ledger, ledger_text(ram), backup_path(ledger));
}

} // namespace torumea
