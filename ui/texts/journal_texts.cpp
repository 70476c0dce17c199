/*
 * Builds the Japanese wording for trade dates, journal rows, undo and redo menu items and the
 * notices about the journal's state. The functions make their texts afresh from their arguments
 * and keep no state, so calls can come in any order. Row descriptions are layered: kind_text gives
 * the word, posting_text adds amounts, code and name, and step_text chooses between a posting, a
 * correction, a deletion and an import for the menu items. Notices about failures either word a
 * journal_error through journal_error_text or take a reason already put into words.
 */
#include "ui/texts/journal_texts.h"

#include "core/market/security_code.h"
#include "core/numbers/bidi_controls.h"
#include "ui/texts/captions.h"
#include "ui/texts/holdings_texts.h"
#include "ui/texts/messages.h"
#include "ui/toolkit/set_fig.h"

#include <QDate>
#include <QStringList>

#include <limits>

namespace torumea {

namespace band_captions {
QString code() {
    // Short as its neighbours: the band's label column holds three characters.
    return QStringLiteral("コード");
}
QString name() {
    return QStringLiteral("銘柄名");
}
QString trade_date() {
    return QStringLiteral("約定日");
}
QString settle_date() {
    return QStringLiteral("受渡日");
}
QString cash_date() {
    return QStringLiteral("入出金日");
}
QString cash_settle_date() {
    return QStringLiteral("決済日");
}
QString holding() {
    return captions::holdings();
}
QString finer_steps() {
    return QStringLiteral("TOPIX500");
}
QString finer_steps_tip() {
    return QStringLiteral("この銘柄は TOPIX500 構成銘柄の呼値の単位で\n"
                          "逆算し、価格表を作ります（価格表で切り替えられます）");
}
} // namespace band_captions

QString bad_code_text() {
    return QStringLiteral("銘柄コードは4桁か5桁で入れて下さい\n"
                          "（数字と英大文字、例: 7203、130A）。\n"
                          "銘柄なしの取引なら、空けておいて下さい。");
}

QString date_format() {
    return QStringLiteral("yyyy/MM/dd");
}

// std::chrono's month and day convert only to unsigned, hence the double casts. A date that
// doesn't exist, such as 30 February, makes an invalid QDate, whose toString is an empty string.
QString date_text(std::chrono::year_month_day date) {
    return QDate(static_cast<int>(date.year()), static_cast<int>(unsigned(date.month())),
                 static_cast<int>(unsigned(date.day())))
        .toString(date_format());
}

QString date_refusal_text(const date_check& check) {
    switch (check.refusal) {
    case date_refusal::none:
        break;
    case date_refusal::after_today:
        return QStringLiteral("今日より後の日付です\n今日までの日付にして下さい");
    case date_refusal::closed:
        return QStringLiteral("取引所の休業日です\n次の営業日: %1")
            .arg(date_text(check.next_business_day));
    }
    return {};
}

QString kind_text(journal_kind kind) {
    switch (kind) {
    case journal_kind::opening:
        return QStringLiteral("開始");
    case journal_kind::deposit:
        return QStringLiteral("入金");
    case journal_kind::withdrawal:
        return QStringLiteral("出金");
    case journal_kind::buy:
        return QStringLiteral("買い");
    case journal_kind::sell:
        return QStringLiteral("売り");
    case journal_kind::clear:
        return QStringLiteral("譲渡税クリア");
    case journal_kind::settings:
        return QStringLiteral("設定の変更");
    case journal_kind::outside_change:
        return QStringLiteral("外部での変更");
    case journal_kind::undo:
        return QStringLiteral("取り消し");
    case journal_kind::split:
        return QStringLiteral("株式分割");
    case journal_kind::transfer:
        return QStringLiteral("移管");
    case journal_kind::dividend:
        return QStringLiteral("配当金");
    case journal_kind::reversal:
        return QStringLiteral("打消し");
    }
    // Reached only by a value outside the cases above, so a new journal_kind shows as ? until it
    // gets its own word.
    return QStringLiteral("?");
}

// Values that fit 32 bits go to amount_text and only larger ones are grouped here, so both paths
// have to give the same style. For -3,000,000,000 the digits are 3000000000, commas go in at 7, 4
// and 1, and the sign is put in front last.
QString wide_amount_text(std::int64_t value) {
    if (value >= std::numeric_limits<std::int32_t>::min() &&
        value <= std::numeric_limits<std::int32_t>::max())
        return amount_text(static_cast<std::int32_t>(value));
    // Negating the smallest 64-bit value as a signed number would overflow. Subtracting in
    // unsigned arithmetic wraps to the right magnitude, 9223372036854775808 in that case.
    const std::uint64_t magnitude =
        value < 0 ? 0ULL - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    QString digits = QString::number(magnitude);
    // Working from the right keeps the positions still to come valid after each insertion.
    // Stopping above 0 prevents a leading comma: twelve digits get commas at 9, 6 and 3 only.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, QLatin1Char(','));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

namespace {

// What a row is, as the edit menu names it: "買い 1,000株 @1,500円 7203 トヨタ自動車".
QString posting_text(const journal_row& target) {
    QString what = kind_text(target.kind);
    switch (target.kind) {
    case journal_kind::buy:
    case journal_kind::sell:
        what += QStringLiteral(" %1株 @%2円")
                    .arg(wide_amount_text(target.shares), wide_amount_text(target.unit_price));
        break;
    case journal_kind::deposit:
    case journal_kind::withdrawal:
        // The amount is the change of the cash balance, turned positive because the kind already
        // says the direction: 150,000 before and 100,000 after reads 50,000円, as does the opposite
        // move.
        what += QStringLiteral(" %1円").arg(wide_amount_text(
            target.cash_after - target.cash_before < 0 ? target.cash_before - target.cash_after
                                                       : target.cash_after - target.cash_before));
        break;
    case journal_kind::split:
        what += QStringLiteral(" %1→%2").arg(target.split_from).arg(target.split_to);
        break;
    case journal_kind::dividend:
        what += QStringLiteral(" %1円").arg(wide_amount_text(target.profit));
        break;
    default:
        break;
    }
    if (!target.code.empty()) what += QLatin1Char(' ') + QString::fromStdString(target.code);
    // Direction controls in a stored name could reorder the text around it on screen, so they are
    // dropped before the name joins the label.
    if (!target.name.empty())
        what += QLatin1Char(' ') + QString::fromStdString(without_bidi_controls(target.name));
    return what;
}

// A whole step: a posting, a correction (its reversal and new posting), a deletion (the
// reversal alone) or an import (many postings).
QString step_text(const journal_row& last, const journal_row& first, std::int64_t rows,
                  const journal_row& reversed) {
    // These tests have to precede the one for rows > 1, or a two-row correction would read as an
    // import of 2. In a deletion, last is the reversal itself, so the deleted posting is described
    // from reversed; in a correction, last is the new posting.
    if (reverses_a_row(first.kind)) {
        if (rows == 1) return deletion_caption() + QStringLiteral(": ") + posting_text(reversed);
        if (rows == 2) return correction_caption() + QStringLiteral(": ") + posting_text(last);
    }
    if (rows > 1) return QStringLiteral("取り込み %1件").arg(rows);
    return posting_text(last);
}

} // namespace

QString correction_caption() {
    return QStringLiteral("訂正");
}

QString redo_kind_text() {
    return QStringLiteral("やり直し");
}

QString deletion_caption() {
    return QStringLiteral("削除");
}

// Overloaded on two pointer types, so a caller with nothing to undo must pass a typed null
// pointer; a bare nullptr is ambiguous. The & makes U the item's access key in Qt.
QString undo_item_text(const journal_row* target) {
    const QString item = QStringLiteral("取り消し(&U)");
    if (!target) return item;
    return item + QStringLiteral(": ") + posting_text(*target);
}

// step->target goes in as the step's last row and step->first as its opening one. Both have the
// same type, so the compiler would not notice them swapped.
QString undo_item_text(const undo_step* step) {
    const QString item = QStringLiteral("取り消し(&U)");
    if (!step) return item;
    return item + QStringLiteral(": ") +
           step_text(step->target, step->first, step->rows, step->reversed);
}

QString redo_item_text(const redo_step* step) {
    const QString item = QStringLiteral("やり直し(&R)");
    if (!step) return item;
    return item + QStringLiteral(": ") +
           step_text(step->target, step->first, step->rows, step->reversed);
}

// Joins the user's wording of the fault with the exception's own message, which goes on a new line
// in full-width brackets. what() is read as UTF-8.
QString journal_error_text(const journal_error& error) {
    return journal_fault_text(error.fault) + QStringLiteral("\n（") +
           QString::fromStdString(error.what()) + QStringLiteral("）");
}

// Both values go into one arg call, which fills the placeholders in a single pass. With chained
// calls, a %2 inside the file's path would be taken for the reason's place.
QString journal_unusable_text(const std::filesystem::path& file, const journal_error& error) {
    return QStringLiteral("取引履歴ファイルを使えません。\n%1\n\n理由: %2\n\n"
                          "このままでは取引を記録できません\n"
                          "（記録しようとすると断ります）。")
        .arg(path_text(file), journal_error_text(error));
}

QString history_read_failed_text(const journal_error& error) {
    return QStringLiteral("取引履歴ファイルを読み込めませんでした。\n"
                          "一覧は読み込めたところまでです。\n\n理由: %1")
        .arg(journal_error_text(error));
}

QString journal_kept_aside_text(const std::filesystem::path& kept) {
    return QStringLiteral("取引履歴ファイルが壊れているか、\n"
                          "トルメアの取引履歴ではなかったため、\n"
                          "次の場所に残して、\n"
                          "新しい取引履歴を今の台帳から始めました。\n%1")
        .arg(path_text(kept));
}

QString side_files_kept_text(const std::vector<std::filesystem::path>& kept) {
    QStringList paths;
    for (const std::filesystem::path& path : kept) paths << path_text(path);
    return QStringLiteral("取引履歴ファイルのそばに、\n"
                          "そのままでは使えないファイルがありました\n"
                          "（リンクやフォルダーになった -wal・-shm ファイル、\n"
                          "または取引履歴ファイルなしに残っていた -wal ファイル）。\n"
                          "捨てずに次の場所に移して残しました。\n%1")
        .arg(paths.join(QLatin1Char('\n')));
}

// With an empty kept there is no replacing file to point to, so the sentence about it is left out.
QString journal_put_back_text(const std::filesystem::path& kept) {
    QString text = QStringLiteral("取引履歴ファイルが、トルメアの動いている間に\n"
                                  "消されたか、ほかのファイルで置き換えられていました。\n"
                                  "取引履歴を元の場所に書き戻してから記録しました。");
    if (!kept.empty())
        text += QStringLiteral("\n置き換えていたファイルは次の場所に残しました。\n%1")
                    .arg(path_text(kept));
    return text;
}

QString foreign_journal_text(const std::filesystem::path& kept) {
    return QStringLiteral("取引履歴ファイルはこの台帳のものではありませんでした\n"
                          "（ほかのフォルダーから写されたものなど）。\n"
                          "この台帳の履歴には加えず、次の場所に残して、\n"
                          "新しい取引履歴を今の台帳から始めました。\n%1")
        .arg(path_text(kept));
}

QString rolled_forward_text() {
    return QStringLiteral("前回、取引履歴にある最後の記録が\n"
                          "台帳ファイルに保存されていませんでした\n"
                          "（保存の前にトルメアが終わったか、保存に失敗していました）。\n"
                          "取引履歴にある最後の記録で、\n"
                          "台帳ファイルを保存し直しました。");
}

QString restored_from_journal_text() {
    return QStringLiteral("台帳ファイルがないか壊れていたため、\n"
                          "取引履歴にある最後の記録から\n"
                          "台帳ファイルを作り直しました。");
}

QString outside_change_text() {
    return QStringLiteral("台帳ファイルが取引履歴の最後の記録と違っていました\n"
                          "（ほかのプログラムでの編集や、k_cash.dat.bak を戻したときなど）。\n"
                          "見つけたままの台帳を「外部での変更」として\n"
                          "取引履歴に残し、そのまま使います。");
}

QString csv_failed_text(const QString& path, const QString& reason) {
    return QStringLiteral("CSVファイルを保存できませんでした。\n%1\n\n理由: %2").arg(path, reason);
}

QString redo_failed_text(const QString& reason) {
    return QStringLiteral("やり直しできませんでした。\n\n理由: %1").arg(reason);
}

// The number is filled in first and the description second, because each arg call takes the lowest
// placeholder left. A security name holding a % and a digit stays as it is, since no call follows
// it.
QString delete_question_text(const journal_row& row) {
    return QStringLiteral("%1番の取引を削除しますか？\n%2\n\n"
                          "削除は打消しの記録として残り、後の残高はこの取引がなかったものとして"
                          "直ります。")
        .arg(row.seq)
        .arg(posting_text(row));
}

// fault_seq and fault_date are used only for the two refusals that point to a particular row. With
// correction_refusal::none the reason stays blank, so this is meant for a result that was refused.
QString correction_refused_text(const correction_result& result) {
    QString why;
    switch (result.refusal) {
    case correction_refusal::none:
        break;
    case correction_refusal::not_found:
        why = QStringLiteral("取引履歴にその取引がありません。");
        break;
    case correction_refusal::not_correctable:
        why = QStringLiteral(
            "入金・出金・買い・売りの取引だけを、同じ種類の取引として訂正できます。");
        break;
    case correction_refusal::taken_back:
        why = QStringLiteral("その取引はすでに取り消しか訂正・削除されています。");
        break;
    case correction_refusal::sold_beyond_held:
    case correction_refusal::holding_gone_wrong: {
        // The date is optional in the result; without one the brackets keep the label 約定日 with
        // nothing after it, and the row is still identified by its number.
        const QString at = result.fault_date ? date_text(*result.fault_date) : QString();
        why = result.refusal == correction_refusal::sold_beyond_held
                  ? QStringLiteral("%1番の売り（約定日 %2）で、保有していた株数より多く売ることに"
                                   "なります。")
                        .arg(result.fault_seq)
                        .arg(at)
                  : QStringLiteral("%1番の取引（約定日 %2）で、保有銘柄が計算できなくなります。")
                        .arg(result.fault_seq)
                        .arg(at);
        break;
    }
    case correction_refusal::out_of_range:
        why = QStringLiteral("残高か通算の金額が記録できる範囲を超えます。");
        break;
    }
    return QStringLiteral("訂正・削除できませんでした。何も記録していません。\n\n理由: %1")
        .arg(why);
}

// reason has to come ready worded, unlike the texts here that take a journal_error and word it
// themselves.
QString undo_failed_text(const QString& reason) {
    return QStringLiteral("取り消しできませんでした。\n"
                          "台帳も取引履歴も元のままです。\n\n%1")
        .arg(reason);
}

QString steps_not_kept_text(const journal_error& error) {
    return QStringLiteral("呼値の単位の選択を、\n"
                          "取引履歴ファイルに保存できませんでした。\n"
                          "この価格表では、選んだ単位で計算します。\n\n理由: %1")
        .arg(journal_error_text(error));
}

} // namespace torumea
