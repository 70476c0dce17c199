/*
 * Asks for the date and ratio of a share split in one holding, and optionally for the cash paid
 * for a leftover fraction. While the user types, typed_split() turns the boxes into a journal row,
 * and show_what_it_leaves() checks that row against the journal and shows the result without any
 * warning. confirm() builds and checks the row again, this time telling the user what is wrong,
 * and stores the entry in split_ before it accepts. ask_split() wraps this in one modal call.
 */
#include "ui/journal/split_dialog.h"
#include "core/market/trade_date.h"
#include "core/platform/today.h"

#include "core/numbers/number_text.h"
#include "core/numbers/typed_numbers.h"
#include "core/trades/cash_in.h"
#include "ui/texts/captions.h"
#include "ui/texts/exit_texts.h"
#include "ui/texts/holdings_texts.h"
#include "ui/texts/journal_texts.h"
#include "ui/toolkit/toolkit.h"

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

QLineEdit* make_count_box(QWidget* parent, const char* name, const QString& text) {
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setMaximumWidth(twips_to_px(1000));
    return box;
}

QPushButton* make_dialog_button(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // the one that has the focus.
    button->setAutoDefault(false);
    return button;
}

// A whole number of shares of at least 1, or nullopt.
std::optional<std::int64_t> count_of(const QLineEdit* box) {
    return typed_whole(box->text().toStdString(), 1);
}

} // namespace

// The holding and the rows are kept as references, not copies, so both must outlive the dialog.
// ask_split() meets this, since the dialog ends before it returns.
split_dialog::split_dialog(QWidget* parent, const holding& held,
                           const std::vector<journal_row>& rows)
    : QDialog(parent), held_(held), rows_(rows) {
    setObjectName(QStringLiteral("split"));
    setWindowTitle(holdings_texts::split_caption());

    const std::chrono::year_month_day now = today();
    // QDate takes ints, while a chrono month and day convert only to unsigned, hence the double
    // casts.
    l_split_date_ = new QDateEdit(QDate(static_cast<int>(now.year()),
                                        static_cast<int>(static_cast<unsigned>(now.month())),
                                        static_cast<int>(static_cast<unsigned>(now.day()))),
                                  this);
    l_split_date_->setObjectName(QStringLiteral("l_split_date"));
    l_split_date_->setCalendarPopup(true);
    l_split_date_->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    // Recorded once it has taken effect: a date after today is refused at the confirm. No
    // maximum on the box: it would rewrite a typed day past today instead of refusing it.
    l_split_from_ = make_count_box(this, "l_split_from", QStringLiteral("1"));
    // With 1 and 2 filled in, the dialog opens on a valid ratio and can show its result at once.
    l_split_to_ = make_count_box(this, "l_split_to", QStringLiteral("2"));
    l_fraction_cash_ = make_count_box(this, "l_fraction_cash", QString());
    l_fraction_cash_->setToolTip(holdings_texts::fraction_cash_tip());
    t_split_kept_ = new QLabel(this);
    t_split_kept_->setObjectName(QStringLiteral("t_split_kept"));
    QPushButton* k_return = make_dialog_button(this, "k_return", captions::confirm());
    QPushButton* k_cancel = make_dialog_button(this, "k_cancel", captions::cancel());

    auto* ratio = new QHBoxLayout;
    ratio->addWidget(l_split_from_);
    ratio->addWidget(new QLabel(holdings_texts::split_shares() + QStringLiteral(" →"), this));
    ratio->addWidget(l_split_to_);
    ratio->addWidget(new QLabel(holdings_texts::split_shares(), this));
    ratio->addStretch();
    auto* cash = new QHBoxLayout;
    cash->addWidget(l_fraction_cash_);
    cash->addWidget(new QLabel(exit_texts::yen(), this));
    cash->addStretch();
    auto* form = new QFormLayout;
    form->addRow(new QLabel(QString::fromStdString(held.code + " " + held.name), this));
    form->addRow(holdings_texts::split_date(), l_split_date_);
    form->addRow(holdings_texts::split_ratio(), ratio);
    form->addRow(QString(), t_split_kept_);
    form->addRow(holdings_texts::fraction_cash(), cash);
    lay_out_form(this, form, k_return, k_cancel);

    connect(k_return, &QPushButton::clicked, this, [this] { confirm(); });
    connect(k_cancel, &QPushButton::clicked, this, [this] { reject(); });
    // The two ratio boxes and the date feed the check, so a change in one of them refreshes the
    // label. The fraction cash has no part in it and isn't connected.
    for (QLineEdit* box : {l_split_from_, l_split_to_})
        connect(box, &QLineEdit::textChanged, this, [this] { show_what_it_leaves(); });
    connect(l_split_date_, &QDateEdit::dateChanged, this, [this] { show_what_it_leaves(); });
    // The starting values were set before the signals were connected, so the first result has to
    // be asked for here.
    show_what_it_leaves();
}

// Gives a row only when both counts are whole numbers of at least 1. One share becoming two gives
// split_from 1 and split_to 2; ten merged into one gives 10 and 1. The date isn't compared with
// today here; confirm() does that. Fields not set below keep the defaults of journal_row.
std::optional<journal_row> split_dialog::typed_split() const {
    const std::optional<std::int64_t> from = count_of(l_split_from_);
    const std::optional<std::int64_t> to = count_of(l_split_to_);
    if (!from || !to) return std::nullopt;
    journal_row row;
    row.kind = journal_kind::split;
    row.code = held_.code;
    row.name = held_.name;
    const QDate date = l_split_date_->date();
    row.trade_date = std::chrono::year{date.year()} /
                     std::chrono::month{static_cast<unsigned>(date.month())} /
                     std::chrono::day{static_cast<unsigned>(date.day())};
    row.split_to = *to;
    row.split_from = *from;
    return row;
}

void split_dialog::show_what_it_leaves() {
    const std::optional<journal_row> row = typed_split();
    // An unfinished ratio, such as a box emptied for retyping, clears the label so that no result
    // of the former ratio stays in view.
    if (!row) {
        t_split_kept_->clear();
        return;
    }
    const split_check check = check_split(rows_, *row);
    // A split that the journal doesn't allow also just clears the label; the reason is told at the
    // confirm.
    if (check.after.fault != holding_fault::none) {
        t_split_kept_->clear();
        return;
    }
    t_split_kept_->setText(
        holdings_texts::split_leaves(check.after.shares, check.fraction_cost, check.fraction));
}

// Checks the ratio, then the date, then the split against the journal, then the cash. Each failure
// warns and returns with the dialog still open and split_ untouched, so later steps can rely on
// what the earlier ones settled.
void split_dialog::confirm() {
    std::optional<journal_row> row = typed_split();
    if (!row) {
        show_warning(this, holdings_texts::split_caption(), holdings_texts::bad_ratio());
        // Selects the first box if its count is bad. Otherwise the second must be the bad one,
        // since typed_split() fails only on the counts.
        select_for_correction(!count_of(l_split_from_) ? l_split_from_ : l_split_to_);
        return;
    }
    // The date can be dereferenced because typed_split() sets it in every row it returns.
    const date_check check = check_trade_date(*row->trade_date, today(), date_rule::any_day);
    if (check.refusal != date_refusal::none) {
        show_warning(this, holdings_texts::split_caption(), date_refusal_text(check));
        l_split_date_->setFocus();
        return;
    }
    const split_check outcome = check_split(rows_, *row);
    if (outcome.after.fault != holding_fault::none) {
        show_warning(this, holdings_texts::split_caption(), holdings_texts::fault(outcome.after));
        return;
    }
    // The row is moved into the entry, so from here on it is read as entry.split.
    split_entry entry{std::move(*row), std::nullopt};
    // A blank box means no sale of a fraction. A typed 0 is different: it passes the minimum of 0
    // below and, if there is a fraction, still produces a sale row.
    if (!l_fraction_cash_->text().trimmed().isEmpty()) {
        const std::optional<std::int64_t> cash =
            typed_whole(l_fraction_cash_->text().toStdString(), 0);
        if (!cash) {
            show_warning(this, holdings_texts::split_caption(),
                         holdings_texts::bad_fraction_cash());
            select_for_correction(l_fraction_cash_);
            return;
        }
        // Cash makes sense only where the ratio leaves a fraction, so it is refused when the check
        // found none.
        if (!outcome.fraction) {
            show_warning(this, holdings_texts::split_caption(),
                         holdings_texts::fraction_cash_without_fraction());
            select_for_correction(l_fraction_cash_);
            return;
        }
        // Uses the fraction's cost from the check just made, so the sale belongs to the same ratio
        // and date as the split.
        entry.fraction_sale = fraction_sale_of(entry.split, *cash, outcome.fraction_cost);
    }
    split_ = std::move(entry);
    accept();
}

std::optional<split_entry> ask_split(QWidget* parent, const holding& held,
                                     const std::vector<journal_row>& rows) {
    split_dialog dialog(parent, held, rows);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // Returned as a copy, since the dialog and its split_ end with this function.
    return dialog.split();
}

} // namespace torumea
