/*
 * Supplies the captions and messages for the target profit and the exit price table, and formats
 * the yen figures put into them. The messages about a wanted profit pass their numbers through
 * amount_text, so figures beyond 32 bits can be shown too.
 */
#include "ui/texts/exit_texts.h"

#include "core/numbers/number_text.h"

#include <array>

namespace torumea::exit_texts {

QString amount_text(std::int64_t value) {
    // The range test has to precede the cast, which would otherwise change the value. 2147483647
    // still goes through format_amount; 2147483648 takes the line below and appears as plain
    // digits without separators.
    if (value >= INT32_MIN && value <= INT32_MAX)
        return QString::fromStdString(format_amount(static_cast<std::int32_t>(value)));
    return QString::number(value);
}

QString target_caption() {
    return QStringLiteral("目標利益");
}
QString reverse_caption() {
    return QStringLiteral("逆算(&R)");
}
QString reverse_tip() {
    return QStringLiteral("目標利益に届く最も低い売値を呼値の単位で求めて計算します");
}
QString table_caption() {
    return QStringLiteral("価格表(&T)");
}
QString table_tip() {
    return QStringLiteral("前後の呼値で売った場合の手取りと利益を表にします");
}
QString yen() {
    return QStringLiteral("円");
}

QString window_caption() {
    return QStringLiteral("価格表");
}
QString start_caption() {
    return QStringLiteral("中心の価格");
}
QString show_caption() {
    return QStringLiteral("表示(&S)");
}
QString topix500_caption() {
    return QStringLiteral("TOPIX500 構成銘柄の呼値(&P)");
}

QString column_caption(int column) {
    // The seventh header is empty on purpose, and the array has to keep that place so that column
    // 6 counts as valid.
    static const std::array<QString, 7> captions = {QStringLiteral("売値"),
                                                    QStringLiteral("受渡金額"),
                                                    QStringLiteral("手数料(税込)"),
                                                    QStringLiteral("譲渡益税"),
                                                    QStringLiteral("純利益"),
                                                    QStringLiteral("利益率"),
                                                    QString()};
    // Column -1 or 7 gives an empty string instead of reading outside the array.
    return column >= 0 && column < int(captions.size()) ? captions[std::size_t(column)] : QString();
}

QString wanted_mark() {
    return QStringLiteral("◀ 目標");
}

// Both figures go in through one arg call, the profit as %1 and the price as %2, so their order
// must match the sentence. The price widens to 64 bits for amount_text.
QString wanted_found_text(std::int64_t wanted, std::int32_t price) {
    return QStringLiteral("目標利益 %1 円に届く最も低い売値は %2 円です。")
        .arg(amount_text(wanted), amount_text(price));
}

QString wanted_none_text(std::int64_t wanted) {
    return QStringLiteral("目標利益 %1 円に届く売値は、計算できる範囲にありません。")
        .arg(amount_text(wanted));
}

QString bad_position_text() {
    return QStringLiteral("買い付けの単価と株数を数字で入力してください。");
}

// Also tells the user that an empty box is valid input and asks for the price with neither profit
// nor loss.
QString bad_target_text() {
    return QStringLiteral(
        "目標利益を金額で入力してください。\r\n空欄のときは損益ゼロの売値を求めます。");
}

// The figure is the largest 32-bit signed value, written out by hand; it must change if the range
// of the calculation does.
QString no_price_text() {
    return QStringLiteral("この目標利益に届く売値はありません。\r\n"
                          "売却代金が計算できる範囲\r\n"
                          "（2,147,483,647 円まで）を超えます。");
}

QString bad_start_text() {
    return QStringLiteral("中心の価格を金額で入力してください。");
}

} // namespace torumea::exit_texts
