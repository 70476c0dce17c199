/*
 * Supplies the wording for the holdings window and for the selling, transfer and split steps that
 * start from a holding. Some functions return fixed captions, while others build a message from a
 * holding's code, name, share count or fault. Share counts and yen amounts are 64-bit and pass
 * through wide_amount_text. Nothing is checked here beyond the column number and the kind of
 * fault, so the limits named in the messages have to agree with the callers' checks.
 */
#include "ui/texts/holdings_texts.h"

#include "ui/texts/captions.h"
#include "ui/texts/journal_texts.h"

#include <array>

namespace torumea::holdings_texts {

QString caption() {
    return captions::holdings();
}

QString menu_item() {
    // Built from the caption, so the menu and the window title keep the same word.
    return caption() + QStringLiteral("(&O)...");
}

QString column(int column) {
    // In the order of the view's columns (ui/journal/holdings_model.h).
    static const std::array<QString, 14> headers{
        QStringLiteral("銘柄コード"), QStringLiteral("銘柄名"),    QStringLiteral("口座"),
        QStringLiteral("株数"),       QStringLiteral("取得単価"),  QStringLiteral("取得価額"),
        QStringLiteral("現在値"),     QStringLiteral("入力日"),    QStringLiteral("時価評価額"),
        QStringLiteral("売却手取額"), QStringLiteral("譲渡益税"),  QStringLiteral("損益"),
        QStringLiteral("損益率"),     QStringLiteral("損益分岐点")};
    // Rejects a negative column before the cast to an unsigned index; columns 0 to 13 have a
    // header.
    if (column < 0 || column >= static_cast<int>(headers.size())) return {};
    return headers[static_cast<std::size_t>(column)];
}

QString column_tip(int column) {
    // The numbers are positions in the header list of column: 4 is 取得単価, 7 is 入力日 and 13 is 損益分岐点.
    // If a column is moved or inserted, these cases have to move with it.
    switch (column) {
    case 4:
        return QStringLiteral("取得価額 ÷ 株数、円未満切り上げ\n（総平均法に準ずる方法）");
    case 7:
        return QStringLiteral("現在値を入力した日");
    case 13:
        return QStringLiteral("全株を成り行きで売ったとき、\n手数料と消費税を引いて、"
                              "取得単価 × 株数を\n上回る最初の価格");
    default:
        return {};
    }
}

// Explains why two break-even prices can differ. The unit cost is rounded up to a whole yen: 100
// shares that cost 100,050 yen have a unit cost of 1,001, so the cost basis is 100,100 yen, 50
// more than was paid.
QString break_even_tip(std::int64_t cost_basis, std::int64_t exact_cost,
                       std::optional<std::int64_t> exact_break_even) {
    QString tip =
        QStringLiteral("取得単価 × 株数 = %1 円\n（売ったときの取得費）から計算しています。")
            .arg(wide_amount_text(cost_basis));
    // Without an exact break-even price the second paragraph is left out, and exact_cost is not
    // used.
    if (exact_break_even)
        tip += QStringLiteral("\n\n取得価額 %1 円からでは %2 円です\n"
                              "（買い付け画面の損益分岐点）。\n"
                              "取得単価の円未満を切り上げるため、\n"
                              "売ったときの取得費が少し高くなります。")
                   .arg(wide_amount_text(exact_cost), wide_amount_text(*exact_break_even));
    return tip;
}

QString total() {
    return QStringLiteral("合計");
}

QString account_total() {
    return QStringLiteral("小計");
}

QString flagged() {
    return QStringLiteral("要確認");
}

// Each fault text names the transaction number in fault_seq, so the user can find the entry in the
// history. For a holding without a fault the number is not used and the text is empty.
QString fault(const holding& h) {
    const QString seq = QString::number(h.fault_seq);
    switch (h.fault) {
    case holding_fault::none:
        return {};
    case holding_fault::sold_beyond_held:
        return QStringLiteral("取引番号 %1 の売りが、\n"
                              "その日に保有していた株数を超えています。\n"
                              "取引履歴を確かめて下さい。")
            .arg(seq);
    // For example, 3 shares merged at 2 to 1 would leave 1.5 shares.
    case holding_fault::uneven_split:
        return QStringLiteral("取引番号 %1 の株式分割で、\n"
                              "1 株に満たない端数が出ます。\n"
                              "取引履歴を確かめて下さい。")
            .arg(seq);
    case holding_fault::out_of_range:
        return QStringLiteral("取引番号 %1 の株数か金額が正しくないか、\n"
                              "扱える範囲を超えています。\n"
                              "取引履歴を確かめて下さい。")
            .arg(seq);
    }
    // Reached by a value outside the listed faults; such a holding gets no text.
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

// The three parts go in through one arg call. With chained calls, a code or name containing a mark
// such as %3 would be filled in by a later call.
QString choice(const holding& h) {
    return QStringLiteral("%1 %2 %3株")
        .arg(QString::fromStdString(h.code), QString::fromStdString(h.name),
             wide_amount_text(h.shares));
}

// Quotes the entry as typed. An empty entry is not an error by this wording: it clears the current
// price.
QString bad_price(const QString& text) {
    return QStringLiteral("「%1」は株価として使えません。\n"
                          "1 円以上の金額を数字で入れて下さい\n"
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

// Shows the number of shares held, so the user sees the highest count that can be sold.
QString beyond_held(const holding& h) {
    return QStringLiteral("%1 %2 の保有株数は %3 株です。\n"
                          "それを超えて売ることはできません。")
        .arg(QString::fromStdString(h.code), QString::fromStdString(h.name),
             wide_amount_text(h.shares));
}

QString bad_count() {
    return QStringLiteral("売る株数を 1 株以上の数字で入れて下さい。");
}

// Names the 32-bit limit as a literal, so it has to be kept in step with the range the sale
// calculation accepts.
QString beyond_range(const holding& h) {
    return QStringLiteral("%1 %2 は、金額が計算できる範囲\n"
                          "（2,147,483,647 円まで）を超えるため、\n"
                          "売却を計算できません。")
        .arg(QString::fromStdString(h.code), QString::fromStdString(h.name));
}

QString beyond_range_of_sale() {
    return QStringLiteral("この売りの金額が扱える範囲を超えるため、計算できません。");
}

// %1 stands in the text twice, and the single arg call fills both places with the code the sale
// was calculated for.
QString other_code(const std::string& code) {
    return QStringLiteral("保有銘柄 %1 の売却として計算しました。\n"
                          "銘柄コードを %1 に戻すか、\n"
                          "保有銘柄を選び直して計算し直して下さい。")
        .arg(QString::fromStdString(code));
}

QString transfer_button() {
    // T is the exit table's.
    return QStringLiteral("移管(&M)...");
}

QString transfer_caption() {
    return QStringLiteral("移管");
}

QString transfer_from() {
    return QStringLiteral("移管元");
}

QString transfer_to() {
    return QStringLiteral("移管先");
}

QString transfer_shares() {
    return QStringLiteral("株数");
}

QString transfer_date() {
    return QStringLiteral("移管日");
}

QString transfer_price() {
    return QStringLiteral("移管日の時価");
}

// Tells the user why the price is asked for: for shares leaving a NISA account, the closing price
// on the transfer day becomes their cost in the receiving account.
QString transfer_price_note() {
    return QStringLiteral("NISAの口座から出る株は、移管日の時価（終値）が\n"
                          "移管先での取得価額になります。");
}

QString bad_transfer_price() {
    return QStringLiteral("移管日の時価（1 株の価格）を入力して下さい。");
}

// Covers two causes in one message: more shares than the source account holds, or later sales that
// still need the shares.
QString transfer_beyond_held(std::int64_t held) {
    return QStringLiteral("その株数は移管できません。\n"
                          "移管元の口座の株数（%1 株）と、その後の売りを確かめて下さい。")
        .arg(wide_amount_text(held));
}

QString transfer_gone_wrong() {
    return QStringLiteral("この保有銘柄の取引に確かめるべきものがあるため、移管できません。\n"
                          "取引履歴を確かめて下さい。");
}

QString transfer_not_taken() {
    return QStringLiteral("この口座へは移管できません。\n"
                          "NISAの口座と閉じた口座は、移管先にできません。");
}

// The upper end is the whole holding: with 300 shares, 1 to 300 can be entered.
QString bad_transfer_shares(const holding& h) {
    return QStringLiteral("移管する株数を、1 から %1 までの数で入力して下さい。")
        .arg(wide_amount_text(h.shares));
}

QString no_account_to_transfer_to() {
    return QStringLiteral("移管先にできる口座がありません。\n"
                          "編集 → 口座 で口座を追加して下さい。");
}

QString period_ended() {
    return QStringLiteral("期間満了");
}

QString period_ended_tip(int last_year) {
    return QStringLiteral("旧NISAの非課税期間は %1 年末で終わりました。\n"
                          "移管(M)... で、その年の最終営業日の終値で課税口座へ移して下さい。")
        .arg(last_year);
}

// last_year fills both places of %1: the end of the tax-free period and the year whose last
// closing price becomes the new cost.
QString old_nisa_end_note(int last_year) {
    return QStringLiteral("非課税期間（%1 年まで）が終わった株は、すべて課税口座へ移ります。\n"
                          "%1 年の最終営業日の終値が、移管先での取得価額になります。")
        .arg(last_year);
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

// Both sides of the ratio are whole share counts of at least 1, so a merger is written as 10 to 1
// and not as a decimal.
QString bad_ratio() {
    return QStringLiteral("比率は 1 以上の株数で入れて下さい。\n"
                          "（例: 分割 1 株 → 2 株、併合 10 株 → 1 株）");
}

QString fraction_cash() {
    return QStringLiteral("端数株式処分代金");
}

QString fraction_cash_tip() {
    return QStringLiteral(
        "1 株に満たない端数を会社が売却して支払った代金（支払われたときに入力）。\n"
        "端数の売却として記録され、代金は残高に入ります。");
}

// Whether there is a fraction is passed separately and not read from its cost, so a fraction that
// cost 0 yen is still mentioned. With kept 5, a cost of 300 and fraction true, the text gives 5
// shares and adds the 300 yen in brackets; with false it stops after the shares.
QString split_leaves(std::int64_t kept, std::int64_t fraction_cost, bool fraction) {
    const QString shares = QStringLiteral("分割後 %1 株").arg(wide_amount_text(kept));
    if (!fraction) return shares;
    return shares + QStringLiteral("（端数の取得費 %1 円）").arg(wide_amount_text(fraction_cost));
}

// Keeps an empty box apart from 0: empty means the money has not been paid yet, while 0 is an
// accepted amount.
QString bad_fraction_cash() {
    return QStringLiteral("端数株式処分代金は 0 以上の金額で入れて下さい。\n"
                          "（まだ支払われていなければ空のままにします）");
}

// The counterpart for a split that comes out even, where the box must stay empty.
QString fraction_cash_without_fraction() {
    return QStringLiteral("この分割では端数が出ません。\n端数株式処分代金は空にして下さい。");
}

} // namespace torumea::holdings_texts
