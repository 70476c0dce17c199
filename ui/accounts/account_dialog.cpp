/*
 * Puts up a form for one account and hands the result back by value; storing it is left to the
 * caller. For a new account the name and broker start empty and the chosen kind opens or locks the
 * 配当受入 box; in a rename only the name can be edited. confirm() either refuses the name and keeps
 * the form open, or sets chosen_ and accepts. The form keeps a reference and a pointer to the
 * caller's accounts and reads both again in confirm(), so they must outlive it.
 */
#include "ui/accounts/account_dialog.h"

#include "core/numbers/bidi_controls.h"
#include "ui/texts/account_texts.h"
#include "ui/texts/captions.h"
#include "ui/toolkit/toolkit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <set>

namespace torumea {

namespace {

// Room in the band's list and the holdings' column for a name a user gives.
constexpr int name_most = 40;

// The list shows the kinds in this order, and a new account starts with the first, since a combo
// box picks its first item. A kind left out could not be shown in a rename: findData() would give
// -1.
constexpr account_kind every_kind[] = {
    account_kind::specified_withheld, account_kind::specified,      account_kind::general,
    account_kind::nisa_growth,        account_kind::nisa_tsumitate, account_kind::old_nisa,
    account_kind::old_tsumitate};

QPushButton* make_dialog_button(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Buttons in a QDialog are auto-default from the start, so Enter in a field could press one
    // that was not made the default.
    button->setAutoDefault(false);
    return button;
}

// A typed text as it is kept: trimmed, without the controls that reorder it on screen.
QString kept_text(const QString& typed) {
    // Trimmed twice because a control can shield a blank: control, blank, "A" passes the first
    // trim whole, then loses the control, and the second trim gives "A". Nothing but controls and
    // blanks comes out empty.
    return QString::fromStdString(without_bidi_controls(typed.trimmed().toStdString())).trimmed();
}

} // namespace

account_dialog::account_dialog(QWidget* parent, const std::vector<account>& existing,
                               const account* renamed)
    : QDialog(parent), existing_(existing), renamed_(renamed) {
    setObjectName(QStringLiteral("account"));
    setWindowTitle(renamed ? account_texts::rename_caption() : account_texts::add_caption());

    l_account_name_ = new QLineEdit(this);
    l_account_name_->setObjectName(QStringLiteral("l_account_name"));
    l_account_name_->setMaxLength(name_most);
    l_account_name_->setMinimumWidth(twips_to_px(3600));
    // The brokers already named, offered again.
    l_broker_ = new QComboBox(this);
    l_broker_->setObjectName(QStringLiteral("l_broker"));
    l_broker_->setEditable(true);
    l_broker_->setInsertPolicy(QComboBox::NoInsert);
    std::set<std::string> brokers;
    // insert().second is true only the first time a broker is seen: accounts with A, B, A offer A
    // and B, in the accounts' order.
    for (const account& a : existing)
        if (!a.broker.empty() && brokers.insert(a.broker).second)
            l_broker_->addItem(QString::fromStdString(a.broker));
    // Adding the first item made it current; without this a new account would start with another
    // account's broker.
    l_broker_->setCurrentIndex(-1);
    l_broker_->setEditText(QString());
    l_broker_->lineEdit()->setMaxLength(name_most);
    l_kind_ = new QComboBox(this);
    l_kind_->setObjectName(QStringLiteral("l_kind"));
    for (const account_kind kind : every_kind)
        l_kind_->addItem(account_texts::kind(kind), static_cast<int>(kind));
    k_dividends_in_ = new QCheckBox(account_texts::dividends_in_check(), this);
    k_dividends_in_->setObjectName(QStringLiteral("k_dividends_in"));
    if (renamed) {
        l_account_name_->setText(QString::fromStdString(renamed->name));
        l_account_name_->selectAll();
        l_broker_->setEditText(QString::fromStdString(renamed->broker));
        l_kind_->setCurrentIndex(l_kind_->findData(static_cast<int>(renamed->kind)));
        k_dividends_in_->setChecked(renamed->dividends_in_account);
        // Only the name changes: what the account is stays as its postings were made in it.
        l_broker_->setEnabled(false);
        l_kind_->setEnabled(false);
        k_dividends_in_->setEnabled(false);
    }
    QPushButton* k_return = make_dialog_button(this, "k_return", captions::confirm());
    QPushButton* k_cancel = make_dialog_button(this, "k_cancel", captions::cancel());

    auto* form = new QFormLayout;
    form->addRow(account_texts::name_label(), l_account_name_);
    form->addRow(account_texts::broker_label(), l_broker_);
    form->addRow(account_texts::kind_label(), l_kind_);
    form->addRow(QString(), k_dividends_in_);
    QVBoxLayout* layout = lay_out_form(this, form, k_return, k_cancel);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The first kind was picked before the signal was connected, so follow_kind() is called once
    // by hand. A rename gets neither, or a withheld kind would unlock the 配当受入 box again.
    if (!renamed) {
        connect(l_kind_, qOverload<int>(&QComboBox::currentIndexChanged), this,
                [this] { follow_kind(); });
        follow_kind();
    }
    connect(k_return, &QPushButton::clicked, this, [this] { confirm(); });
    connect(k_cancel, &QPushButton::clicked, this, [this] { reject(); });
    l_account_name_->setFocus();
}

// 配当受入 is a withheld account's only.
void account_dialog::follow_kind() {
    const bool withheld = withholds(static_cast<account_kind>(l_kind_->currentData().toInt()));
    k_dividends_in_->setEnabled(withheld);
    if (!withheld) k_dividends_in_->setChecked(false);
}

// Each check overwrites the refusal before it, so the last one that fails is told. Names are
// compared exactly, case included; a rename skips the account's own id, so confirming the
// unchanged name passes.
void account_dialog::confirm() {
    const QString name = kept_text(l_account_name_->text());
    QString refusal;
    if (name.isEmpty()) refusal = account_texts::name_missing();
    if (name.size() > name_most) refusal = account_texts::name_too_long(name_most);
    for (const account& other : existing_)
        if ((!renamed_ || other.id != renamed_->id) && QString::fromStdString(other.name) == name)
            refusal = account_texts::name_taken(name);
    if (!refusal.isEmpty()) {
        show_warning(this, windowTitle(), refusal);
        select_for_correction(l_account_name_);
        return;
    }
    // A rename starts from a copy of the whole account, so its id, broker and the rest pass
    // through and only the name is replaced.
    account chosen = renamed_ ? *renamed_ : account{};
    chosen.name = name.toStdString();
    if (!renamed_) {
        chosen.broker = kept_text(l_broker_->currentText()).toStdString();
        chosen.kind = static_cast<account_kind>(l_kind_->currentData().toInt());
        chosen.dividends_in_account = withholds(chosen.kind) && k_dividends_in_->isChecked();
    }
    // Set before accept(), so it is there when exec() returns; after a cancel it stays empty.
    chosen_ = std::move(chosen);
    accept();
}

std::optional<account> ask_new_account(QWidget* parent, const std::vector<account>& existing) {
    account_dialog dialog(parent, existing);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.chosen();
}

std::optional<account> ask_account_name(QWidget* parent, const std::vector<account>& existing,
                                        const account& renamed) {
    account_dialog dialog(parent, existing, &renamed);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.chosen();
}

} // namespace torumea
