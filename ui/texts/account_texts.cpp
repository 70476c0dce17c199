/*
 * Supplies the Japanese wording for accounts: the labels of their kinds, the window and dialog
 * captions, and the messages shown when a change or a trade is refused. The functions keep no
 * state that changes and check nothing themselves; callers decide which text applies and pass in
 * the name, limit or reason to insert. A limit that a message spells out therefore has to agree
 * with the check that leads to it.
 */
#include "ui/texts/account_texts.h"

#include <array>

namespace torumea::account_texts {

QString kind(account_kind of) {
    // There is no default case, so a compiler can warn when a new kind of account is added without
    // a label here.
    switch (of) {
    case account_kind::specified_withheld:
        return QStringLiteral("特定口座（源泉徴収あり）");
    case account_kind::specified:
        return QStringLiteral("特定口座（源泉徴収なし）");
    case account_kind::general:
        return QStringLiteral("一般口座");
    case account_kind::nisa_growth:
        return QStringLiteral("NISA 成長投資枠");
    case account_kind::nisa_tsumitate:
        return QStringLiteral("NISA つみたて投資枠");
    case account_kind::old_nisa:
        return QStringLiteral("旧NISA（一般NISA）");
    case account_kind::old_tsumitate:
        return QStringLiteral("旧つみたてNISA");
    }
    // Reached by a value outside the listed kinds, which gets an empty label.
    return {};
}

QString none_chosen() {
    return QStringLiteral("（口座を選ばない）");
}

QString band_label() {
    return QStringLiteral("口座");
}

QString all_accounts() {
    return QStringLiteral("（すべての口座）");
}

QString no_account() {
    return QStringLiteral("（口座なし）");
}

QString caption() {
    return QStringLiteral("口座");
}

QString menu_item() {
    return QStringLiteral("口座(&A)...");
}

QString column(int column) {
    // Built on the first call and kept. The position in the list is the column number, so the
    // order has to follow the view's columns.
    static const std::array<QString, 5> headers{QStringLiteral("口座名"),
                                                QStringLiteral("証券会社"), QStringLiteral("区分"),
                                                QStringLiteral("配当受入"), QStringLiteral("状態")};
    // The test is made on the signed number, before the cast below would turn -1 into a huge
    // index. Columns 0 to 4 have a header; -1 and 5 give an empty string.
    if (column < 0 || column >= static_cast<int>(headers.size())) return {};
    return headers[static_cast<std::size_t>(column)];
}

QString dividends_in() {
    return QStringLiteral("あり");
}

QString closed() {
    return QStringLiteral("閉鎖");
}

QString add_button() {
    return QStringLiteral("追加(&A)...");
}

QString rename_button() {
    return QStringLiteral("名前の変更(&R)...");
}

QString close_button() {
    return QStringLiteral("口座を閉じる(&L)...");
}

QString add_caption() {
    return QStringLiteral("口座の追加");
}

QString rename_caption() {
    return QStringLiteral("口座名の変更");
}

QString name_label() {
    return QStringLiteral("口座名");
}

QString broker_label() {
    return QStringLiteral("証券会社");
}

QString kind_label() {
    return QStringLiteral("区分");
}

QString dividends_in_check() {
    return QStringLiteral("配当金をこの口座で受け取る（配当受入）");
}

QString name_missing() {
    return QStringLiteral("口座名を入力して下さい。");
}

// The limit comes from the caller, so the message follows the check: with most = 20 it asks for at
// most 20 characters.
QString name_too_long(int most) {
    return QStringLiteral("口座名は %1 文字までにして下さい。").arg(most);
}

// The name goes in by one arg call, which does not scan the inserted text again, so a name that
// itself contains %1 appears as typed.
QString name_taken(const QString& name) {
    return QStringLiteral("「%1」という口座はもうあります。\n別の名前にして下さい。").arg(name);
}

QString nothing_selected() {
    return QStringLiteral("口座を選んで下さい。");
}

QString already_closed(const QString& name) {
    return QStringLiteral("「%1」はもう閉じています。").arg(name);
}

// Tells the user both consequences before the answer: no more trades can be recorded in the
// account, and its past records remain.
QString close_question(const QString& name) {
    return QStringLiteral("「%1」を閉じますか？\n\n"
                          "閉じた口座では売買を記録できなくなります。\n"
                          "これまでの取引の記録はそのまま残ります。")
        .arg(name);
}

QString close_yes() {
    return QStringLiteral("閉じる(&L)");
}

QString closed_refusal() {
    return QStringLiteral("この口座は閉じているため、記録しませんでした。\n"
                          "別の口座を選んで下さい。");
}

// The year is part of the wording, so it must match the rule that refuses the purchase.
QString old_nisa_refusal() {
    return QStringLiteral("旧NISAの口座では、2024年以降の買い付けはできません。\n"
                          "記録しませんでした。\n"
                          "NISA 成長投資枠かつみたて投資枠の口座を選んで下さい。");
}

QString unknown_refusal() {
    return QStringLiteral("選んだ口座が見つからないため、記録しませんでした。");
}

QString beyond_range() {
    return QStringLiteral("この口座の取引に、扱える範囲を超える金額があります。\n"
                          "記録しませんでした。取引履歴を確かめて下さい。");
}

QString not_kept(const QString& reason) {
    return QStringLiteral("口座の変更を記録できませんでした。\n\n%1").arg(reason);
}

QString unreadable(const QString& reason) {
    return QStringLiteral("口座を読み込めませんでした。\n\n%1").arg(reason);
}

} // namespace torumea::account_texts
