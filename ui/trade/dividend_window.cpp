/*
 * Gathers one dividend payment in a form, works out its amounts while the user types, and posts it
 * as a journal row. A change of code, account or record date leads to fill_shares(), which ends in
 * work_out(); that rewrites the gross, the withholding and the net. Editing a withheld amount runs
 * only show_net(), so the typed value survives. confirm() does not rely on the displayed gross or
 * net: it reads the inputs again, checks them in turn and calculates before posting.
 */
#include "ui/trade/dividend_window.h"

#include "core/market/dividend.h"
#include "core/market/security_code.h"
#include "core/market/trade_date.h"
#include "core/numbers/bidi_controls.h"
#include "core/numbers/numbers.h"
#include "core/numbers/typed_numbers.h"
#include "core/platform/today.h"
#include "core/record/journal_fault.h"
#include "ui/texts/account_texts.h"
#include "ui/texts/captions.h"
#include "ui/texts/dividend_texts.h"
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

using std::chrono::year_month_day;

year_month_day ymd_of(const QDate& date) {
    return std::chrono::year(date.year()) / static_cast<unsigned>(date.month()) /
           static_cast<unsigned>(date.day());
}

// The chrono month and day convert explicitly to unsigned but not to int, hence the two casts.
QDate qdate_of(year_month_day date) {
    return QDate(static_cast<int>(date.year()), static_cast<int>(unsigned(date.month())),
                 static_cast<int>(unsigned(date.day())));
}

// A per-share figure as it is typed: yen, and the hundredths when there are any.
QString per_share_typed(std::int64_t hundredths) {
    // The remainder is padded to two digits: 1205 gives 12.05, 1250 gives 12.50 and 1200 gives
    // just 12. Without the padding 1205 would read as 12.5.
    const QString yen = QString::number(hundredths / 100);
    if (hundredths % 100 == 0) return yen;
    return yen + QStringLiteral(".%1").arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

// A locked box shows a derived value, so it also refuses the focus, by click as well as by Tab.
QLineEdit* make_box(QWidget* parent, const char* name, bool locked) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setMinimumWidth(twips_to_px(1600));
    if (locked) {
        set_locked(box, true);
        box->setFocusPolicy(Qt::NoFocus);
    }
    return box;
}

QDateEdit* make_date(QWidget* parent, const char* name) {
    auto* date = new QDateEdit(qdate_of(today()), parent);
    date->setObjectName(QString::fromLatin1(name));
    date->setDisplayFormat(date_format());
    date->setCalendarPopup(true);
    return date;
}

// Reads a whole amount from zero up to the largest 64-bit value, and gives nothing when the text
// is not one. Zero has to pass, since nothing may have been withheld.
std::optional<std::int64_t> amount_in(const QLineEdit* box) {
    return typed_whole(box->text().toStdString(), 0, std::numeric_limits<std::int64_t>::max());
}

} // namespace

dividend_window::dividend_window(QWidget* parent, dividend_context context, post_dividend post)
    : QDialog(parent), context_(std::move(context)), post_(std::move(post)) {
    setObjectName(QStringLiteral("dividend"));
    setWindowTitle(dividend_texts::caption());

    l_account_ = new QComboBox(this);
    l_account_->setObjectName(QStringLiteral("l_account"));
    // The entry for no account carries the id 0, the same value chosen_account has by default in
    // the context.
    l_account_->addItem(account_texts::none_chosen(), qint64{0});
    for (const account& a : context_.accounts)
        if (!a.closed) l_account_->addItem(QString::fromStdString(a.name), qint64{a.id});
    // A closed or unknown account is not in the list, so findData gives -1 and the entry for no
    // account is chosen instead.
    const int chosen = l_account_->findData(qint64{context_.chosen_account});
    l_account_->setCurrentIndex(chosen >= 0 ? chosen : 0);
    l_code_ = new QLineEdit(this);
    l_code_->setObjectName(QStringLiteral("l_code"));
    l_code_->setMaxLength(12);
    l_code_->setMaximumWidth(twips_to_px(1200));
    l_name_ = new QComboBox(this);
    l_name_->setObjectName(QStringLiteral("l_name"));
    l_name_->setEditable(true);
    // Each listed name carries its security's code as item data, which the handler for a picked
    // name copies into the code box. Securities without a name can only be entered by code.
    for (const security_facts& security : context_.known)
        if (!security.name.empty())
            l_name_->addItem(QString::fromStdString(security.name),
                             QString::fromStdString(security.code));
    // Adding the first item to an empty combo box makes it current, so the selection and the text
    // are cleared to start with no security.
    l_name_->setCurrentIndex(-1);
    l_name_->setEditText(QString());
    l_record_date_ = make_date(this, "l_record_date");
    t_last_cum_date_ = make_box(this, "t_last_cum_date", true);
    l_div_shares_ = make_box(this, "l_div_shares", false);
    l_div_shares_->setToolTip(dividend_texts::shares_tip());
    l_per_share_ = make_box(this, "l_per_share", false);
    t_gross_ = make_box(this, "t_gross", true);
    l_div_national_ = make_box(this, "l_div_national", false);
    l_div_local_ = make_box(this, "l_div_local", false);
    for (QLineEdit* box : {l_div_national_, l_div_local_})
        box->setToolTip(dividend_texts::withheld_tip());
    t_net_ = make_box(this, "t_net", true);
    l_paid_date_ = make_date(this, "l_paid_date");
    t_nisa_ = new QLabel(this);
    t_nisa_->setObjectName(QStringLiteral("t_nisa"));
    auto* k_return = new QPushButton(captions::confirm(), this);
    k_return->setObjectName(QStringLiteral("k_return"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a text box
    // would then press one of them.
    k_return->setAutoDefault(false);
    auto* k_cancel = new QPushButton(captions::cancel(), this);
    k_cancel->setObjectName(QStringLiteral("k_cancel"));
    k_cancel->setAutoDefault(false);

    auto* security = new QHBoxLayout;
    security->addWidget(l_code_);
    security->addWidget(l_name_, 1);
    auto* form = new QFormLayout;
    form->addRow(dividend_texts::account(), l_account_);
    form->addRow(dividend_texts::code() + QStringLiteral("・") + dividend_texts::name(), security);
    form->addRow(dividend_texts::record_date(), l_record_date_);
    form->addRow(dividend_texts::last_cum_date(), t_last_cum_date_);
    form->addRow(dividend_texts::shares(), l_div_shares_);
    form->addRow(dividend_texts::per_share(), l_per_share_);
    form->addRow(dividend_texts::gross(), t_gross_);
    form->addRow(dividend_texts::national(), l_div_national_);
    form->addRow(dividend_texts::local(), l_div_local_);
    form->addRow(QString(), t_nisa_);
    form_ = form;
    form->addRow(dividend_texts::net(), t_net_);
    form->addRow(dividend_texts::paid_date(), l_paid_date_);
    lay_out_form(this, form, k_return, k_cancel);
    // Each call places its second widget right after its first, so the chain has to be built from
    // front to back. The locked boxes are left out.
    setTabOrder(l_account_, l_code_);
    setTabOrder(l_code_, l_name_);
    setTabOrder(l_name_, l_record_date_);
    setTabOrder(l_record_date_, l_div_shares_);
    setTabOrder(l_div_shares_, l_per_share_);
    setTabOrder(l_per_share_, l_div_national_);
    setTabOrder(l_div_national_, l_div_local_);
    setTabOrder(l_div_local_, l_paid_date_);
    setTabOrder(l_paid_date_, k_return);
    setTabOrder(k_return, k_cancel);

    // textEdited fires for the user's typing but not for setText(), so texts written by the code
    // below start no further round of calculation. The connections are made after the lists are
    // filled, so filling them calls no handler.
    connect(l_code_, &QLineEdit::textEdited, this, [this] {
        fill_name_from_code();
        fill_shares();
    });
    // activated comes only from the user's choice, not from setEditText(). An item without a code
    // leaves the code box alone.
    connect(l_name_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        const QString code = l_name_->itemData(index).toString();
        if (code.isEmpty()) return;
        l_code_->setText(code);
        fill_shares();
    });
    // Unlike textEdited, this signal also fires when code changes the selection, as does
    // dateChanged below. fill_from() has to allow for both.
    connect(l_account_, &QComboBox::currentIndexChanged, this, [this] { fill_shares(); });
    connect(l_record_date_, &QDateEdit::dateChanged, this, [this] {
        show_last_cum_date();
        fill_shares();
    });
    // The shares and the per-share figure determine all the amounts, so editing either one
    // replaces the withholding too, including a value typed by hand.
    for (QLineEdit* box : {l_div_shares_, l_per_share_})
        connect(box, &QLineEdit::textEdited, this, [this] { work_out(); });
    for (QLineEdit* box : {l_div_national_, l_div_local_})
        connect(box, &QLineEdit::textEdited, this, [this] { show_net(); });
    connect(k_return, &QPushButton::clicked, this, [this] { confirm(); });
    connect(k_cancel, &QPushButton::clicked, this, [this] { reject(); });
    // The dateChanged handler has not run for the starting date, so the derived date is shown
    // here. work_out() likewise sets the NISA row's first state.
    show_last_cum_date();
    work_out();
    if (context_.from) fill_from(*context_.from);
    l_account_->setFocus();
}

// The order matters. Setting the account or the record date can run fill_shares(), which may
// overwrite the shares and the amounts, so the posted figures are written only after both. An
// account that is not offered leaves the selection as it was.
void dividend_window::fill_from(const journal_row& row) {
    const int account = l_account_->findData(qint64{row.account});
    if (account >= 0) l_account_->setCurrentIndex(account);
    l_code_->setText(QString::fromStdString(row.code));
    l_name_->setEditText(QString::fromStdString(row.name));
    if (row.trade_date) l_record_date_->setDate(qdate_of(*row.trade_date));
    if (row.settle_date) l_paid_date_->setDate(qdate_of(*row.settle_date));
    // The figures as posted, the withholding as the notice stated it.
    l_div_shares_->setText(wide_amount_text(row.shares));
    // The row holds the per-share figure in hundredths of a yen, so it is turned back into typed
    // form: 1250 becomes 12.50.
    l_per_share_->setText(per_share_typed(row.unit_price));
    // work_out() fills in the gross but also a calculated withholding. The posted amounts then
    // replace that withholding, and show_net() brings the net into line with them.
    work_out();
    l_div_national_->setText(wide_amount_text(row.transfer_tax));
    l_div_local_->setText(wide_amount_text(row.local_tax));
    show_net();
}

std::int64_t dividend_window::chosen_account() const {
    return l_account_->currentData().toLongLong();
}

// Looks the chosen id up in the full account list. An id found nowhere in it counts as outside
// NISA.
bool dividend_window::in_nisa() const {
    const std::int64_t id = chosen_account();
    for (const account& a : context_.accounts)
        if (a.id == id) return is_nisa(a.kind);
    return false;
}

// The typed code is normalised before the comparison with the known ones. An incomplete or unknown
// code leaves the name as it is, so a name typed by hand is kept.
void dividend_window::fill_name_from_code() {
    const std::optional<std::string> code = normalise_code(l_code_->text().toStdString());
    if (!code || code->empty()) return;
    for (const security_facts& security : context_.known)
        if (security.code == *code && !security.name.empty())
            l_name_->setEditText(QString::fromStdString(security.name));
}

// A record date for which no last cum date can be worked out empties the box, so the date of an
// earlier choice does not linger.
void dividend_window::show_last_cum_date() {
    try {
        t_last_cum_date_->setText(date_text(last_cum_date(ymd_of(l_record_date_->date()))));
    } catch (const calc_error&) {
        t_last_cum_date_->clear();
    }
}

// Counts the shares held in the chosen account on the last cum date, not on the record date
// itself. Without a usable code or a source of rows, the shares box keeps its text.
void dividend_window::fill_shares() {
    const std::optional<std::string> code = normalise_code(l_code_->text().toStdString());
    if (code && !code->empty() && context_.rows_of) {
        try {
            const std::int64_t held =
                shares_held_on(context_.rows_of(*code), *code,
                               last_cum_date(ymd_of(l_record_date_->date())), chosen_account());
            // A holding of zero or less empties the box instead of showing 0, and work_out() then
            // clears the amounts as well.
            l_div_shares_->setText(held > 0 ? wide_amount_text(held) : QString());
        } catch (const calc_error&) {
        } catch (const journal_error&) {
            // The shares are left to be typed; the posting says what is wrong with the journal.
        }
    }
    // This runs even when no shares were looked up, because a new account may change the NISA note
    // and the tax treatment.
    work_out();
}

// Recalculates everything from the shares, the per-share figure and the account. At least one
// share is required; if either input is unusable or the calculation throws, all four amounts are
// cleared together, so no figure from earlier input stays on show.
void dividend_window::work_out() {
    t_nisa_->setText(in_nisa() ? dividend_texts::nisa_note() : QString());
    // Hiding the whole form row, rather than only emptying the label, leaves no gap in the form
    // outside NISA.
    form_->setRowVisible(t_nisa_, in_nisa());
    const std::optional<std::int64_t> shares = typed_whole(l_div_shares_->text().toStdString(), 1);
    const std::optional<std::int64_t> per_share =
        typed_per_share(l_per_share_->text().toStdString());
    if (!shares || !per_share) {
        for (QLineEdit* box : {t_gross_, l_div_national_, l_div_local_, t_net_}) box->clear();
        return;
    }
    try {
        const dividend_figures figures = dividend_of(*shares, *per_share, in_nisa());
        t_gross_->setText(wide_amount_text(figures.gross));
        l_div_national_->setText(wide_amount_text(figures.national));
        l_div_local_->setText(wide_amount_text(figures.local));
        t_net_->setText(wide_amount_text(figures.net));
    } catch (const calc_error&) {
        for (QLineEdit* box : {t_gross_, l_div_national_, l_div_local_, t_net_}) box->clear();
    }
}

// The net is cleared before the inputs are checked, so an unreadable amount or a failed
// calculation leaves it blank instead of showing a sum that no longer fits. With a gross of 1000
// and 150 and 50 withheld, the net is 800.
void dividend_window::show_net() {
    const std::optional<std::int64_t> gross = amount_in(t_gross_);
    const std::optional<std::int64_t> national = amount_in(l_div_national_);
    const std::optional<std::int64_t> local = amount_in(l_div_local_);
    t_net_->clear();
    if (!gross || !national || !local) return;
    try {
        t_net_->setText(wide_amount_text(dividend_with(*gross, *national, *local).net));
    } catch (const calc_error&) {
    }
}

// The checks run from code to dates, and the first that fails warns, moves the focus to the field
// concerned and returns with all entries kept. Nothing is posted until every check has passed.
void dividend_window::confirm() {
    const std::optional<std::string> code = normalise_code(l_code_->text().toStdString());
    if (!code || code->empty()) {
        show_warning(this, dividend_texts::caption(), dividend_texts::bad_code());
        select_for_correction(l_code_);
        return;
    }
    const std::optional<std::int64_t> shares = typed_whole(l_div_shares_->text().toStdString(), 1);
    if (!shares) {
        show_warning(this, dividend_texts::caption(), dividend_texts::bad_shares());
        select_for_correction(l_div_shares_);
        return;
    }
    const std::optional<std::int64_t> per_share =
        typed_per_share(l_per_share_->text().toStdString());
    if (!per_share) {
        show_warning(this, dividend_texts::caption(), dividend_texts::bad_per_share());
        select_for_correction(l_per_share_);
        return;
    }
    std::optional<dividend_figures> figures;
    try {
        // The gross is worked out afresh from the shares and the per-share figure, while the
        // withheld amounts are taken as they stand in their boxes, so a correction made to match
        // the notice is what gets posted.
        const dividend_figures worked = dividend_of(*shares, *per_share, in_nisa());
        const std::optional<std::int64_t> national = amount_in(l_div_national_);
        const std::optional<std::int64_t> local = amount_in(l_div_local_);
        if (national && local) figures = dividend_with(worked.gross, *national, *local);
    } catch (const calc_error&) {
    }
    // An unreadable withheld amount and a calc_error from either calculation both leave figures
    // empty. They share one message, with the focus on the national amount.
    if (!figures) {
        show_warning(this, dividend_texts::caption(), dividend_texts::bad_withheld());
        select_for_correction(l_div_national_);
        return;
    }
    const year_month_day paid = ymd_of(l_paid_date_->date());
    const year_month_day record = ymd_of(l_record_date_->date());
    // Only the day of payment goes through this check, under the rule that admits any day; the
    // record date is compared with it below.
    const date_check check = check_trade_date(paid, today(), date_rule::any_day);
    if (check.refusal != date_refusal::none) {
        show_warning(this, dividend_texts::caption(), date_refusal_text(check));
        l_paid_date_->setFocus();
        return;
    }
    // Payment on the record date itself passes; one day earlier is refused.
    if (std::chrono::sys_days{paid} < std::chrono::sys_days{record}) {
        show_warning(this, dividend_texts::caption(), dividend_texts::paid_before_record());
        l_paid_date_->setFocus();
        return;
    }
    // The name is taken from the editable text, so it need not belong to a known security.
    // Surrounding blanks and bidirectional control characters are removed before it goes into the
    // row.
    const std::string name = without_bidi_controls(l_name_->currentText().trimmed().toStdString());
    const journal_row row =
        dividend_row(*code, name, chosen_account(), record, paid, *shares, *per_share, *figures);
    // The window closes only when the callback reports the row as posted. Otherwise it stays open
    // with its entries, ready for another attempt.
    if (post_ && post_(row)) accept();
}

// Cancelling gives false, so true means that a row was posted.
bool run_dividend_dialog(QWidget* parent, dividend_context context, const post_dividend& post) {
    dividend_window window(parent, std::move(context), post);
    return window.exec() == QDialog::Accepted;
}

} // namespace torumea
