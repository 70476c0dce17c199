#include "ui/texts/holdings_texts.h"

#include "ui/texts/captions.h"
#include "ui/texts/journal_texts.h"

#include <array>

namespace torumea::holdings_texts {

QString caption() {
    return captions::holdings();
}

QString menu_item() {
    return caption() + QStringLiteral("(&O)...");
}

QString column(int column) {
    static const std::array<QString, 12> headers{
        QStringLiteral("銘柄コード"), QStringLiteral("銘柄名"),     QStringLiteral("株数"),
        QStringLiteral("取得単価"),   QStringLiteral("取得価額"),   QStringLiteral("現在値"),
        QStringLiteral("時価評価額"), QStringLiteral("売却手取額"), QStringLiteral("譲渡益税"),
        QStringLiteral("損益"),       QStringLiteral("損益率"),     QStringLiteral("損益分岐点")};
    if (column < 0 || column >= static_cast<int>(headers.size())) return {};
    return headers[static_cast<std::size_t>(column)];
}

QString total() {
    return QStringLiteral("合計");
}

QString flagged() {
    return QStringLiteral("要確認");
}

QString fault(const holding& h) {
    const QString seq = QString::number(h.fault_seq);
    switch (h.fault) {
    case holding_fault::none:
        return {};
    case holding_fault::sold_beyond_held:
        return QStringLiteral("取引番号 %1 の売りが、その日に保有していた株数を超えています。"
                              "取引履歴を確かめて下さい。")
            .arg(seq);
    case holding_fault::uneven_split:
        return QStringLiteral("取引番号 %1 の株式分割で 1 株に満たない端数が出ます。"
                              "取引履歴を確かめて下さい。")
            .arg(seq);
    case holding_fault::out_of_range:
        return QStringLiteral("取引番号 %1 の株数か金額が正しくないか、扱える範囲を超えています。"
                              "取引履歴を確かめて下さい。")
            .arg(seq);
    }
    return {};
}

QString sell_button() {
    return QStringLiteral("売却(&S)...");
}

QString split_button() {
    return QStringLiteral("株式分割(&B)...");
}

QString none_chosen() {
    return QStringLiteral("（保有銘柄から選ばない）");
}

QString choice(const holding& h) {
    return QStringLiteral("%1 %2 %3株")
        .arg(QString::fromStdString(h.code), QString::fromStdString(h.name),
             wide_amount_text(h.shares));
}

QString bad_price(const QString& text) {
    return QStringLiteral("「%1」は株価として使えません。1 円以上の金額を数字で入れて下さい"
                          "（空けると現在値を消します）。")
        .arg(text);
}

QString price_not_kept(const QString& reason) {
    return QStringLiteral("現在値を取引記録に保存できませんでした。\r\n%1").arg(reason);
}

QString rows_unreadable(const QString& reason) {
    return QStringLiteral("取引記録を読めないため、保有銘柄を表示できません。\r\n%1").arg(reason);
}

QString nothing_selected() {
    return QStringLiteral("保有銘柄の行を選んで下さい。");
}

QString beyond_held(const holding& h) {
    return QStringLiteral("%1 %2 の保有株数は %3 株です。それを超えて売ることはできません。")
        .arg(QString::fromStdString(h.code), QString::fromStdString(h.name),
             wide_amount_text(h.shares));
}

QString bad_count() {
    return QStringLiteral("売る株数を 1 株以上の数字で入れて下さい。");
}

QString beyond_range(const holding& h) {
    return QStringLiteral("%1 %2 は金額が計算できる範囲（2,147,483,647 円まで）を超えるため、"
                          "売却を計算できません。")
        .arg(QString::fromStdString(h.code), QString::fromStdString(h.name));
}

QString other_code(const std::string& code) {
    return QStringLiteral("保有銘柄 %1 の売却として計算しました。銘柄コードを %1 に戻すか、"
                          "保有銘柄を選び直して計算し直して下さい。")
        .arg(QString::fromStdString(code));
}

QString split_caption() {
    return QStringLiteral("株式分割・併合");
}

QString split_date() {
    return QStringLiteral("効力発生日");
}

QString split_ratio() {
    return QStringLiteral("比率");
}

QString split_shares() {
    return QStringLiteral("株");
}

QString bad_ratio() {
    return QStringLiteral("比率は 1 以上の株数で入れて下さい（例: 分割 1 株 → 2 株、併合 10 株 → 1 "
                          "株）。");
}

QString uneven_split(std::int64_t to, std::int64_t from) {
    return QStringLiteral("この日の保有株数では、%1 株 → %2 株で 1 株に満たない端数が出ます。"
                          "証券会社が端数を売却して代金を支払う場合は、その売りを分割の前の日付で"
                          "先に記録して下さい。")
        .arg(wide_amount_text(from), wide_amount_text(to));
}

} // namespace torumea::holdings_texts
