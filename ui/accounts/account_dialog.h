// The dialog that adds an account (its name, broker, kind and, for a withheld account, 配当受入)
// or renames one. It checks the name against the accounts there are before it hands it back.
#pragma once

#include "core/record/account.h"

#include <QDialog>

#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace torumea {

class account_dialog : public QDialog {
public:
    // renamed: the account to rename, whose broker and kind are shown locked; null to add one.
    // existing: every account, closed ones included, whose names a new name may not take.
    account_dialog(QWidget* parent, const std::vector<account>& existing,
                   const account* renamed = nullptr);

    // The account as confirmed (its id 0 when added).
    const std::optional<account>& chosen() const { return chosen_; }

private:
    void confirm();
    void follow_kind();

    const std::vector<account>& existing_;
    const account* renamed_;
    QLineEdit* l_account_name_ = nullptr;
    QComboBox* l_broker_ = nullptr;
    QComboBox* l_kind_ = nullptr;
    QCheckBox* k_dividends_in_ = nullptr;
    std::optional<account> chosen_;
};

// The dialog shown modally: the new account, or the renamed one, once confirmed.
std::optional<account> ask_new_account(QWidget* parent, const std::vector<account>& existing);
std::optional<account> ask_account_name(QWidget* parent, const std::vector<account>& existing,
                                        const account& renamed);

} // namespace torumea
