// The brokers' files the import reads: their header lines and the columns read from them,
// by name. Each header is the file's first columns; the rest of a file's columns are looked
// up by name where they are read, so a column the broker adds later changes nothing.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace torumea {

enum class broker_layout : std::uint8_t {
    sbi_trades,        // SBI証券 約定履歴照会
    rakuten_trades,    // 楽天証券 tradehistory(JP)
    monex_trades,      // マネックス証券 取引履歴
    smbc_trades,       // SMBC日興証券 Torireki
    rakuten_dividends, // 楽天証券 配当金・分配金
};

namespace sbi {
inline constexpr std::string_view trade_date = "約定日", name = "銘柄", code = "銘柄コード",
                                  market = "市場", kind = "取引", term = "期限", account = "預り",
                                  tax_kind = "課税", shares = "約定数量", price = "約定単価",
                                  fees = "手数料/諸経費等", tax = "税額",
                                  settlement_date = "受渡日", amount = "受渡金額/決済損益";
inline constexpr std::array header{trade_date,      name,     code,   market, kind, term,
                                   account,         tax_kind, shares, price,  fees, tax,
                                   settlement_date, amount};
} // namespace sbi

namespace rakuten {
inline constexpr std::string_view trade_date = "約定日", settlement_date = "受渡日",
                                  code = "銘柄コード", name = "銘柄名", market = "市場名称",
                                  account = "口座区分", kind = "取引区分", side = "売買区分",
                                  margin = "信用区分", term = "弁済期限", shares = "数量［株］",
                                  price = "単価［円］", fees = "手数料［円］", tax = "税金等［円］",
                                  costs = "諸費用［円］", tax_kind = "税区分",
                                  amount = "受渡金額［円］";
inline constexpr std::array header{
    trade_date, settlement_date, code,  name, market, account, kind,     side,  margin,
    term,       shares,          price, fees, tax,    costs,   tax_kind, amount};
} // namespace rakuten

namespace monex {
inline constexpr std::string_view trade_date = "約定日", settlement_date = "受渡日",
                                  account = "口座", product = "商品", kind = "取引",
                                  code = "銘柄コード", name = "銘柄名",
                                  shares = "数量（株/口）/返済数量", price = "単価/返済約定単価",
                                  fees = "手数料", tax = "税金(手数料消費税及び譲渡益税)";
// After the header's first columns.
inline constexpr std::string_view amount = "受渡金額/決済損益", market = "市場";
inline constexpr std::array header{trade_date, settlement_date, account, product, kind, code,
                                   name,       shares,          price,   fees,    tax};
} // namespace monex

namespace smbc {
inline constexpr std::string_view settlement_date = "受渡日", trade_date = "約定日",
                                  product = "商品等", kind = "取引種類",
                                  name = "銘柄名（ファンド名）", code = "銘柄コード",
                                  account = "口座", shares = "数量", price = "単価",
                                  paid = "支払（出金）", received = "預り（入金）",
                                  balance = "MRF・お預り金残高", note = "摘要";
inline constexpr std::array header{
    settlement_date, trade_date, product, kind,     name,    code, account,
    shares,          price,      paid,    received, balance, note};
} // namespace smbc

namespace rakuten_dividends {
inline constexpr std::string_view paid_date = "入金日", product = "商品", account = "口座",
                                  code = "銘柄コード", name = "銘柄", currency = "受取通貨",
                                  per_share = "単価[円/現地通貨]", shares = "数量[株/口]",
                                  gross = "配当・分配金合計（税引前）[円/現地通貨]",
                                  tax = "税額合計[円/現地通貨]", net = "受取金額[円/現地通貨]";
inline constexpr std::array header{paid_date, product, account, code, name, currency,
                                   per_share, shares,  gross,   tax,  net};
inline constexpr std::string_view yen = "円";
} // namespace rakuten_dividends

struct layout_info {
    broker_layout layout;
    std::string_view broker; // 楽天証券
    std::string_view file;   // 取引履歴
    std::span<const std::string_view> header;
};

// Every layout, in the order of broker_layout.
std::span<const layout_info> broker_layouts();
const layout_info& layout_info_of(broker_layout);

} // namespace torumea
