// Captions that several windows share.
#pragma once

#include <QString>

namespace torumea::captions {

inline QString calculate() {
    return QStringLiteral("計算(&C)");
}
inline QString confirm() {
    return QStringLiteral("決定(&X)");
}
inline QString cancel() {
    return QStringLiteral("取消(&D)");
}
inline QString close() {
    return QStringLiteral("閉じる(&C)");
}
// The same where C is 訂正's: the history window.
inline QString close_beside_correct() {
    return QStringLiteral("閉じる(&X)");
}
// The journal's windows' export to a CSV file, asked for in a save dialog.
inline QString save_csv() {
    return QStringLiteral("CSVに保存(&S)...");
}
// Both settings windows' button that fills in today's rates.
inline QString todays_rates() {
    return QStringLiteral("現在の税率(&N)");
}
inline QString forget_tip() {
    return QStringLiteral("計算結果を忘れます");
}
inline QString market() {
    return QStringLiteral("成り行き");
}
inline QString limit() {
    return QStringLiteral("指値");
}
inline QString unit_price() {
    return QStringLiteral("単価");
}
inline QString share_count() {
    return QStringLiteral("株数");
}
// The holdings window's title and the band's label of a holding.
inline QString holdings() {
    return QStringLiteral("保有銘柄");
}
inline QString cash_balance() {
    return QStringLiteral("現金残高");
}

} // namespace torumea::captions
