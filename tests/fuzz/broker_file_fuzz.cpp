// A broker's file reader on any bytes: the whole file, and the bytes as the rows after one
// layout's header (in UTF-8 and in CP932), built once per layout as TORUMEA_FUZZ_LAYOUT.
// Every input is read into rows or refused with a reason; every row taken holds together
// (a code, shares, a price, fees that are what the cash leaves after price × shares), every
// row not taken says why, and a broken row marks the file.
#include "core/import/broker_file.h"
#include "core/import/duplicates.h"
#include "core/market/exchange_calendar.h"
#include "tests/fuzz/fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <iconv.h>
#include <string>
#include <string_view>
#include <vector>

namespace torumea {
namespace {

using fuzz::check;

constexpr auto fuzzed_layout = static_cast<broker_layout>(TORUMEA_FUZZ_LAYOUT);

std::string header_line() {
    std::string line;
    for (const auto column : layout_info_of(fuzzed_layout).header) {
        if (!line.empty()) line += ',';
        line += column;
    }
    return line + "\r\n";
}

std::string in_cp932(const std::string& utf8) {
    iconv_t handle = iconv_open("CP932", "UTF-8");
    check(handle != reinterpret_cast<iconv_t>(-1), "iconv converts to CP932");
    std::string out(utf8.size() * 2, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t in_left = utf8.size(), out_left = out.size();
    char* to = out.data();
    check(iconv(handle, &in, &in_left, &to, &out_left) != static_cast<std::size_t>(-1),
          "the header is CP932");
    iconv_close(handle);
    out.resize(out.size() - out_left);
    return out;
}

void check_row(const import_row& row, std::size_t after_line, std::size_t& last_line) {
    check(row.line > after_line && row.line > last_line, "rows come in the file's order");
    last_line = row.line;
    if (!row.taken()) {
        check(!reason_text(row.reason).empty(), "a row not taken says why");
        return;
    }
    check(row.code.size() == 4, "a row taken has a 4-character code");
    check(row.shares > 0, "a row taken has shares");
    check(row.trade_date.has_value() && row.trade_date->ok(), "a row taken has its date");
    if (row.side == import_side::dividend) {
        check(row.cash == row.dividend_net, "a dividend's cash is its net");
        return;
    }
    check(row.price_sen > 0, "a trade has a price");
    check(row.settlement_date.has_value() && row.settlement_date->ok(), "a trade settles");
    check(row.closed_day == !is_business_day(*row.trade_date), "a closed day is marked");
    check(row.fees >= 0, "fees are never below zero");
    check(row.trade_value == row.price_sen * row.shares / 100, "the value is price × shares");
    const std::int64_t settled =
        row.side == import_side::buy ? row.trade_value + row.fees : row.trade_value - row.fees;
    check(row.cash == (row.side == import_side::buy ? -settled : settled),
          "the cash is the value and the fees");
    check(row.fees_disagree == (row.fees_in_columns && *row.fees_in_columns != row.fees),
          "fees disagree only with the file's fee columns");
}

// The file read or refused; the layout it was read as, if read.
std::optional<broker_file> read_or_refuse(std::string_view bytes) {
    try {
        return read_broker_file(bytes);
    } catch (const import_refused& refused) {
        check(!std::string_view(refused.what()).empty(), "a refusal says why");
        return std::nullopt;
    }
}

void check_file(std::string_view bytes) {
    const auto file = read_or_refuse(bytes);
    if (!file) return;
    std::size_t last_line = 0;
    bool broken = false;
    std::vector<trade_key> keys;
    for (const auto& row : file->rows) {
        check_row(row, file->header_line, last_line);
        broken = broken || row.broken();
        if (row.taken()) keys.push_back(key_of(row, row.account_mark));
    }
    check(broken == file->any_broken(), "a broken row marks the file");
    for (const bool recorded : already_recorded(keys, keys))
        check(recorded, "a file imported twice adds nothing");
}

} // namespace
} // namespace torumea

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace torumea;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check_file(bytes);
    static const std::string utf8_header = header_line();
    static const std::string cp932_header = in_cp932(utf8_header);
    const std::string after_header = utf8_header + std::string(bytes);
    if (const auto file = read_or_refuse(after_header);
        file && file->encoding == file_encoding::utf8)
        check(file->layout == fuzzed_layout && file->header_line == 1, "the header is found");
    check_file(after_header);
    check_file(cp932_header + std::string(bytes));
    return 0;
}
