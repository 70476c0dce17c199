// The texts of the accounts: the kinds' labels (the one place they are written), the accounts
// window and its dialog, the band's account and the holdings window's account filter.
#pragma once

#include "core/record/account.h"

#include <QString>

namespace torumea::account_texts {

QString kind(account_kind); // 特定口座（源泉徴収あり）, …
QString none_chosen();      // （口座を選ばない）: a posting in no account
QString band_label();       // 口座
QString all_accounts();     // the holdings window's filter: every account
QString no_account(); // （口座なし）: the postings in no account, in the holdings window

// The accounts window.
QString caption();          // 口座
QString menu_item();        // the main window's menu item
QString column(int column); // the view's column headers
QString dividends_in();     // a withheld account's 配当受入, in its cell
QString closed();           // a closed account, in its cell
QString add_button();
QString rename_button();
QString close_button(); // closes the selected account

// The dialog that adds or renames an account.
QString add_caption();
QString rename_caption();
QString name_label();
QString broker_label();
QString kind_label();
QString dividends_in_check(); // the 配当受入 check box

QString name_missing();
QString name_too_long(int most);
QString name_taken(const QString& name);
QString nothing_selected();
QString already_closed(const QString& name);
// Asked before an account is closed; yes closes it.
QString close_question(const QString& name);
QString close_yes(); // the other answer is back_caption()
// A trade the account refuses: closed, an old NISA after 2023, an account the journal lacks.
QString closed_refusal();
QString old_nisa_refusal();
QString unknown_refusal();
// The account's rows hold figures beyond range: its trade is not worked out.
QString beyond_range();

// The journal could not keep the change.
QString not_kept(const QString& reason);
QString unreadable(const QString& reason);

} // namespace torumea::account_texts
