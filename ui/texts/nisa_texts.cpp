/*
 * Composes the Japanese wording for the NISA allowance view and for a purchase that is turned down
 * because it would exceed the allowance. Each function returns a finished string and changes no
 * state, so they can be called in any order. Years reach the text through year_text. The yen
 * amounts of a refusal go through wide_amount_text, and the caller does all the arithmetic
 * beforehand.
 */
#include "ui/texts/nisa_texts.h"

#include "ui/texts/journal_texts.h"

#include <array>

namespace torumea::nisa_texts {

namespace {

// std::chrono::year converts to int only explicitly. QString::number writes plain digits, so 2026
// never gets a grouping comma.
QString year_text(std::chrono::year year) {
    return QString::number(static_cast<int>(year));
}

QString frame_of(bool growth) {
    return growth ? QStringLiteral("成長投資枠") : QStringLiteral("つみたて投資枠");
}

} // namespace

QString caption() {
    return QStringLiteral("NISA枠");
}

QString menu_item() {
    return QStringLiteral("NISA枠(&N)...");
}

QString column(int column) {
    static const std::array<QString, 4> headers{QString(), QStringLiteral("限度額"),
                                                QStringLiteral("使用済み"), QStringLiteral("残り")};
    // The test comes before the cast because a negative column would turn into a huge index.
    // Column 0 holds the row labels and has an empty header too.
    if (column < 0 || column >= static_cast<int>(headers.size())) return {};
    return headers[static_cast<std::size_t>(column)];
}

QString growth_year(std::chrono::year year) {
    return QStringLiteral("成長投資枠（%1年）").arg(year_text(year));
}

QString tsumitate_year(std::chrono::year year) {
    return QStringLiteral("つみたて投資枠（%1年）").arg(year_text(year));
}

QString lifetime() {
    return QStringLiteral("生涯非課税限度額");
}

QString growth_lifetime() {
    // The leading full-width space indents this row under the lifetime limit it is part of.
    return QStringLiteral("　うち成長投資枠");
}

QString freed(std::chrono::year next) {
    return QStringLiteral("今年の売却で %1年1月1日から空く枠").arg(year_text(next));
}

QString note() {
    return QStringLiteral("NISA 成長投資枠とつみたて投資枠の口座の取引から、\n"
                          "簿価（約定単価 × 株数、手数料を除く）で数えています。\n"
                          "売った分の枠は翌年の1月1日から使えます。旧NISAの口座は数えません。");
}

QString no_account() {
    return QStringLiteral("NISAの口座がまだありません。編集 → 口座 で追加できます。");
}

QString not_worked_out() {
    return QStringLiteral("NISAの口座の取引に、扱える範囲を超える金額があります。\n"
                          "取引履歴を確かめて下さい。");
}

QString rows_unreadable(const QString& reason) {
    return QStringLiteral("取引の記録を読み込めませんでした。\n\n%1").arg(reason);
}

QString refused(bool growth, std::int64_t book_value, std::int64_t left, nisa_limit limit) {
    QString which;
    // Only the yearly limit depends on growth; the other two name their limit, with its amount
    // written into the text.
    switch (limit) {
    case nisa_limit::per_year:
        which = QStringLiteral("今年の%1").arg(frame_of(growth));
        break;
    case nisa_limit::growth_lifetime:
        which = QStringLiteral("成長投資枠の生涯の限度額（1,200万円）");
        break;
    case nisa_limit::lifetime:
        which = QStringLiteral("生涯非課税限度額（1,800万円）");
        break;
    }
    // One arg call fills all three places in a single pass, so inserted text is never searched for
    // placeholders.
    return QStringLiteral("この買い付けは NISA の枠を超えるため、記録しませんでした。\n\n"
                          "買い付けの簿価: %1 円\n"
                          "%2の残り: %3 円\n\n"
                          "株数か単価を見直すか、別の口座を選んで下さい。")
        .arg(wide_amount_text(book_value), which, wide_amount_text(left));
}

} // namespace torumea::nisa_texts
