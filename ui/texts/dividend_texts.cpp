/*
 * Supplies the labels, tips and input errors of the dividend window as fixed strings with no
 * arguments. The tips tell the user that the share count and the withheld taxes may be overwritten
 * with the figures on the payment notice.
 */
#include "ui/texts/dividend_texts.h"

namespace torumea::dividend_texts {

QString menu_item() {
    return QStringLiteral("配当金(&D)...");
}
QString caption() {
    return QStringLiteral("配当金");
}
QString account() {
    return QStringLiteral("口座");
}
QString code() {
    return QStringLiteral("銘柄コード");
}
QString name() {
    return QStringLiteral("銘柄名");
}
QString record_date() {
    return QStringLiteral("権利確定日");
}
QString last_cum_date() {
    return QStringLiteral("権利付最終日");
}
QString shares() {
    return QStringLiteral("株数");
}
QString shares_tip() {
    return QStringLiteral("権利付最終日に保有していた株数（支払通知書と違えば直して下さい）");
}
QString per_share() {
    return QStringLiteral("1株あたり配当金（円）");
}
QString gross() {
    return QStringLiteral("配当金額（税引前）");
}
QString national() {
    return QStringLiteral("源泉徴収税額（所得税及び復興特別所得税）");
}
QString local() {
    return QStringLiteral("源泉徴収税額（住民税）");
}
QString withheld_tip() {
    return QStringLiteral("税率から計算した額です。支払通知書と違えば、その額に直して下さい。");
}
QString net() {
    return QStringLiteral("受取額（残高に入金）");
}
QString paid_date() {
    return QStringLiteral("支払日");
}
QString nisa_note() {
    return QStringLiteral("NISA口座の配当は非課税です（株式数比例配分方式）");
}

QString bad_code() {
    return QStringLiteral("銘柄コードを入れて下さい。");
}
QString bad_shares() {
    return QStringLiteral("株数は 1 以上で入れて下さい。");
}
// Allows up to two decimals of a yen: 12.25 fits the wording, 12.345 does not.
QString bad_per_share() {
    return QStringLiteral("1株あたり配当金は、小数点以下2桁までの金額で入れて下さい。");
}
// Limits the two taxes together, not just singly: with a gross of 1,000 yen, 600 and 500 are each
// below it but exceed it in sum.
QString bad_withheld() {
    return QStringLiteral("源泉徴収税額は 0 以上で、合わせて配当金額までにして下さい。");
}
QString paid_before_record() {
    return QStringLiteral("支払日が権利確定日より前です。");
}

} // namespace torumea::dividend_texts
