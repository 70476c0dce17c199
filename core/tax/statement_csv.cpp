/*
 * Writes a year's sales as one CSV text: the byte order mark, the header, then a line for each
 * sale in the order given. Nothing ties the columns to the header, so a change to one must be made
 * in the other at the same place.
 */
#include "core/tax/statement_csv.h"

#include <cstdio>

namespace torumea {

namespace {

constexpr const char* byte_order_mark = "\xEF\xBB\xBF";
constexpr const char* line_end = "\r\n";
constexpr const char* header =
    "受渡日,約定日,銘柄コード,銘柄名,株数,譲渡による収入金額,取得費,譲渡のための委託手数料,"
    "差引金額,区分,記録された譲渡税,源泉徴収税額（所得税及び復興特別所得税）,"
    "源泉徴収税額（住民税）";

std::string date_text(std::chrono::year_month_day date) {
    // The widest date, a negative five-digit year with three-digit month and day, takes 14
    // characters and the terminator, so 16 is enough.
    char text[16];
    std::snprintf(text, sizeof text, "%04d/%02u/%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

// Quoted only where a separator, a quote or a line end would break the line.
std::string field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        // A quote inside a quoted field is doubled, or it would end the field early.
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

} // namespace

std::string sales_csv(const year_sales& year) {
    std::string csv = byte_order_mark;
    csv += header;
    csv += line_end;
    for (const sale_line& sale : year.sales) {
        const std::int64_t figures[] = {sale.proceeds, sale.cost, sale.fees, sale.net};
        csv += date_text(sale.settled) + ',' + date_text(sale.traded) + ',' + field(sale.code) +
               ',' + field(sale.name) + ',' + std::to_string(sale.shares);
        for (std::int64_t figure : figures) csv += ',' + std::to_string(figure);
        // This text brings the commas on both its sides, so its neighbours add none.
        csv += sale.withheld ? ",源泉徴収あり," : ",確定申告,";
        csv += std::to_string(sale.journal_tax) + ',' + std::to_string(sale.broker.national) + ',' +
               std::to_string(sale.broker.local) + line_end;
    }
    return csv;
}

} // namespace torumea
