/*
 * Lets the user move shares of one holding to another account and hands back the journal row for
 * it. ask_transfer first sees whether some account can take the shares, then runs the dialog. The
 * constructor decides from the holding whether a price is asked for and whether a past period
 * fixes the shares and the default day. confirm reads shares, day and price in turn, then has the
 * move worked out against the journal's rows; a refusal leaves the dialog open, and only success
 * fills transfer_. The holding, accounts and rows are kept by reference, so the caller's objects
 * must outlive the dialog.
 */
#include "ui/journal/transfer_dialog.h"

#include "core/market/exchange_calendar.h"
#include "core/market/trade_date.h"
#include "core/numbers/numbers.h"
#include "core/numbers/typed_numbers.h"
#include "core/platform/today.h"
#include "core/tax/account_moves.h"
#include "ui/texts/account_texts.h"
#include "ui/texts/captions.h"
#include "ui/texts/holdings_texts.h"
#include "ui/texts/journal_texts.h"
#include "ui/toolkit/toolkit.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace torumea {

namespace {

QPushButton* make_dialog_button(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, and would then answer
    // Enter on their own.
    button->setAutoDefault(false);
    return button;
}

// A NISA account takes no shares moved in: it is bought into only.
bool takes_transfers(const account& a, const holding& from) {
    // ask_transfer and the constructor share this test, so a dialog opened through ask_transfer
    // has at least one account to choose.
    return !a.closed && a.id != from.account && !is_nisa(a.kind);
}

// Shares leaving a NISA account are taxable from then on at that day's price.
bool leaves_nisa(const std::vector<account>& accounts, const holding& from) {
    for (const account& a : accounts)
        if (a.id == from.account) return is_nisa(a.kind);
    // An account id not in the list counts as not NISA, so no price is asked for.
    return false;
}

QString name_of(const std::vector<account>& accounts, std::int64_t id) {
    for (const account& a : accounts)
        if (a.id == id) return QString::fromStdString(a.name);
    return account_texts::no_account();
}

} // namespace

transfer_dialog::transfer_dialog(QWidget* parent, const holding& held,
                                 const std::vector<account>& accounts,
                                 const std::vector<journal_row>& rows)
    : QDialog(parent), held_(held), accounts_(accounts), rows_(rows) {
    setObjectName(QStringLiteral("transfer"));
    setWindowTitle(holdings_texts::transfer_caption());

    l_to_account_ = new QComboBox(this);
    l_to_account_->setObjectName(QStringLiteral("l_to_account"));
    // The id travels as the item's data, so confirm gets the account by id and two accounts of the
    // same name stay distinct.
    for (const account& a : accounts)
        if (takes_transfers(a, held))
            l_to_account_->addItem(QString::fromStdString(a.name),
                                   QVariant::fromValue<qint64>(a.id));
    // Starts at the whole holding, so confirming without typing moves all of it.
    l_transfer_shares_ = new QLineEdit(wide_amount_text(held.shares), this);
    l_transfer_shares_->setObjectName(QStringLiteral("l_transfer_shares"));
    l_transfer_shares_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l_transfer_shares_->setMaximumWidth(twips_to_px(1200));
    // Without this field l_transfer_price_ stays null, and the later code tests that pointer to
    // know whether a price belongs to the move.
    if (leaves_nisa(accounts, held)) {
        l_transfer_price_ = new QLineEdit(this);
        l_transfer_price_->setObjectName(QStringLiteral("l_transfer_price"));
        l_transfer_price_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l_transfer_price_->setMaximumWidth(twips_to_px(1200));
    }
    // At the period's end the whole holding moves, at that year's last business day's price.
    if (const std::optional<std::chrono::year> last =
            old_nisa_holding_last_year(rows, accounts, held.account, held.code);
        last && *last < today().year())
        period_end_ = last;
    // The box is only disabled: its text still holds the full count, which confirm reads as usual.
    // During the period's last year itself period_end_ stays empty, since the year must be earlier
    // than today's, and part of the holding can still be moved.
    if (period_end_) l_transfer_shares_->setEnabled(false);
    // The search goes back from 31 December. For 2023 that day is a Sunday and the 30th a
    // Saturday, so the date offered is no later than the 29th.
    const std::chrono::year_month_day now =
        period_end_ ? business_day_on_or_before(*period_end_ / std::chrono::December / 31)
                    : today();
    l_transfer_date_ = new QDateEdit(QDate(static_cast<int>(now.year()),
                                           static_cast<int>(static_cast<unsigned>(now.month())),
                                           static_cast<int>(static_cast<unsigned>(now.day()))),
                                     this);
    l_transfer_date_->setObjectName(QStringLiteral("l_transfer_date"));
    l_transfer_date_->setCalendarPopup(true);
    l_transfer_date_->setDisplayFormat(date_format());
    QPushButton* k_return = make_dialog_button(this, "k_return", captions::confirm());
    QPushButton* k_cancel = make_dialog_button(this, "k_cancel", captions::cancel());

    auto* shares = new QHBoxLayout;
    shares->addWidget(l_transfer_shares_);
    shares->addWidget(new QLabel(holdings_texts::split_shares(), this));
    shares->addStretch();
    auto* form = new QFormLayout;
    form->addRow(new QLabel(QString::fromStdString(held.code + " " + held.name), this));
    form->addRow(holdings_texts::transfer_from(),
                 new QLabel(name_of(accounts, held.account), this));
    form->addRow(holdings_texts::transfer_to(), l_to_account_);
    form->addRow(holdings_texts::transfer_shares(), shares);
    form->addRow(holdings_texts::transfer_date(), l_transfer_date_);
    if (l_transfer_price_) {
        form->addRow(holdings_texts::transfer_price(), l_transfer_price_);
        // The note under the price says which price is meant: that of the period's end, or that of
        // the day of the move.
        auto* note = new QLabel(
            period_end_ ? holdings_texts::old_nisa_end_note(static_cast<int>(*period_end_))
                        : holdings_texts::transfer_price_note(),
            this);
        form->addRow(QString(), note);
    }
    QVBoxLayout* layout = lay_out_form(this, form, k_return, k_cancel);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(k_return, &QPushButton::clicked, this, [this] { confirm(); });
    connect(k_cancel, &QPushButton::clicked, this, [this] { reject(); });
    l_to_account_->setFocus();
}

// Each failed check shows its message, puts the focus back where the correction is due if one
// field is to blame, and returns without closing.
void transfer_dialog::confirm() {
    // With 300 shares held, 400 is refused here before the journal is consulted; 300 passes,
    // though the journal may still refuse it below.
    const std::optional<std::int64_t> shares =
        typed_whole(l_transfer_shares_->text().toStdString(), 1);
    if (!shares || *shares > held_.shares) {
        show_warning(this, windowTitle(), holdings_texts::bad_transfer_shares(held_));
        select_for_correction(l_transfer_shares_);
        return;
    }
    transfer_request request;
    request.code = held_.code;
    request.name = held_.name;
    request.shares = *shares;
    request.from_account = held_.account;
    // An empty box would give 0 here, as an invalid QVariant converts to 0; ask_transfer keeps the
    // dialog from opening in that state.
    request.to_account = l_to_account_->currentData().toLongLong();
    const QDate date = l_transfer_date_->date();
    request.date = std::chrono::year{date.year()} /
                   std::chrono::month{static_cast<unsigned>(date.month())} /
                   std::chrono::day{static_cast<unsigned>(date.day())};
    const date_check check = check_trade_date(request.date, today(), date_rule::any_day);
    if (check.refusal != date_refusal::none) {
        show_warning(this, windowTitle(), date_refusal_text(check));
        l_transfer_date_->setFocus();
        return;
    }
    // Without a price field request.price stays empty, which marks a move at cost.
    if (l_transfer_price_) {
        request.price = typed_whole(l_transfer_price_->text().toStdString(), 1);
        if (!request.price) {
            show_warning(this, windowTitle(), holdings_texts::bad_transfer_price());
            select_for_correction(l_transfer_price_);
            return;
        }
    }
    // Moved at their cost, as a sale of them would take it, or out of a NISA account at the
    // day's price, which becomes their cost.
    transfer_result result;
    // The period-end move needs the price as a plain value, so both conditions are tested before
    // it is dereferenced. It is given no share count, unlike the ordinary move, which carries the
    // count in the request.
    try {
        result = period_end_ && request.price
                     ? old_nisa_end_move(rows_, accounts_, request.from_account, request.to_account,
                                         request.code, request.date, *request.price)
                     : transfer_of(rows_, accounts_, request);
    } catch (const calc_error&) {
        show_warning(this, windowTitle(), holdings_texts::beyond_range(held_));
        return;
    }
    switch (result.refusal) {
    case transfer_refusal::none:
        // Stored before accept, so that transfer() is filled by the time exec returns.
        transfer_ = std::move(result.row);
        accept();
        return;
    // The message takes its count from result.held, what the journal allows, which can be lower
    // than the held_.shares tested above.
    case transfer_refusal::no_shares:
    case transfer_refusal::more_than_held:
        // Beyond what a later sale leaves, too.
        show_warning(this, windowTitle(), holdings_texts::transfer_beyond_held(result.held));
        select_for_correction(l_transfer_shares_);
        return;
    case transfer_refusal::needs_price:
        show_warning(this, windowTitle(), holdings_texts::bad_transfer_price());
        return;
    case transfer_refusal::gone_wrong:
        show_warning(this, windowTitle(), holdings_texts::transfer_gone_wrong());
        return;
    // The list offered already leaves out the holding's own account, closed ones and NISA ones, so
    // these cases catch a journal check that disagrees with it.
    case transfer_refusal::same_account:
    case transfer_refusal::unknown_account:
    case transfer_refusal::closed_account:
    case transfer_refusal::into_nisa:
        show_warning(this, windowTitle(), holdings_texts::transfer_not_taken());
        return;
    }
}

std::optional<journal_row> ask_transfer(QWidget* parent, const holding& held,
                                        const std::vector<account>& accounts,
                                        const std::vector<journal_row>& rows) {
    // With no accounts at all none_of is true as well, so the user is told the same.
    if (std::none_of(accounts.begin(), accounts.end(),
                     [&held](const account& a) { return takes_transfers(a, held); })) {
        show_information(parent, holdings_texts::transfer_caption(),
                         holdings_texts::no_account_to_transfer_to());
        return std::nullopt;
    }
    transfer_dialog dialog(parent, held, accounts, rows);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // Returned by value, so the row is copied out before the dialog on the stack is destroyed.
    return dialog.transfer();
}

} // namespace torumea
