#include "ui/trade/trade_band.h"

#include "core/market/exchange_calendar.h"
#include "core/market/security_code.h"
#include "core/numbers/bidi_controls.h"
#include "core/platform/today.h"
#include "ui/settings/box_refusal.h"
#include "ui/texts/account_texts.h"
#include "ui/texts/journal_texts.h"
#include "ui/texts/messages.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace torumea {

namespace {

constexpr int top_margin = 120;
constexpr int row_height = 360;
constexpr int box_height = 300;
constexpr int label_offset = 45; // a label's top below its box's
constexpr int label_width = 780;
constexpr int box_left = 840;
constexpr int code_width = 735;
constexpr int date_width = 1500;
// Windows at least this wide hold two of the band's boxes on one row.
constexpr int wide_window = 4000;
constexpr int wide_second_column = 2520;

std::chrono::year_month_day ymd_of(const QDate& date) {
    return std::chrono::year(date.year()) / static_cast<unsigned>(date.month()) /
           static_cast<unsigned>(date.day());
}

QDate qdate_of(std::chrono::year_month_day date) {
    return QDate(static_cast<int>(date.year()), static_cast<int>(unsigned(date.month())),
                 static_cast<int>(unsigned(date.day())));
}

// One label and box of the band, row by row and, on a wide window, two to a row.
struct band_grid {
    int width;
    bool wide;
    int rows = 0;
    int column = 0;

    // The box's place for the next field; the label goes to its left.
    twips_rect next(QWidget* band, const QString& caption, int box_width) {
        const bool second = wide && column == 1;
        const int left = second ? wide_second_column : 0;
        const int top = top_margin + rows * row_height;
        make_label(band, caption, {left + 120, top + label_offset, label_width - 60, 255});
        const int box = left + box_left;
        const int room = (second || !wide ? width : wide_second_column) - box - 120;
        const int fitted = box_width > 0 ? std::min(box_width, room) : room;
        if (!wide || second) {
            ++rows;
            column = 0;
        } else {
            column = 1;
        }
        return {box, top, fitted, box_height};
    }
    // A box across the whole width, on a row of its own, after a label of up to five
    // characters.
    twips_rect whole_row(QWidget* band, const QString& caption) {
        constexpr int wide_label = 960;
        if (column) {
            ++rows;
            column = 0;
        }
        const int top = top_margin + rows * row_height;
        make_label(band, caption, {120, top + label_offset, wide_label, 255});
        ++rows;
        const int box = 120 + wide_label + 60;
        return {box, top, width - box - 120, box_height};
    }
    int height() const { return top_margin + (rows + (column ? 1 : 0)) * row_height; }
};

// The account's list: （口座を選ばない） first, then the open accounts. Without one it is never
// shown and holds that first entry alone.
QComboBox* make_account_choice(QWidget* band, band_grid& grid, const band_accounts& accounts) {
    QComboBox* l_account = nullptr;
    const bool shown = !accounts.open.empty();
    if (shown) {
        l_account = make_combo_box(band, "l_account",
                                   grid.wide ? grid.whole_row(band, account_texts::band_label())
                                             : grid.next(band, account_texts::band_label(), 0));
    } else {
        l_account = new QComboBox(band);
        l_account->setObjectName(QStringLiteral("l_account"));
        l_account->hide();
    }
    l_account->setEditable(false);
    l_account->addItem(account_texts::none_chosen(), QVariant::fromValue<qint64>(0));
    for (const torumea::account& a : accounts.open)
        l_account->addItem(QString::fromStdString(a.name), QVariant::fromValue<qint64>(a.id));
    const int chosen = l_account->findData(QVariant::fromValue<qint64>(accounts.chosen));
    l_account->setCurrentIndex(std::max(chosen, 0));
    // A long name cut in a narrow window is seen whole in its list and its tip.
    l_account->view()->setMinimumWidth(l_account->view()->sizeHintForColumn(0) + 24);
    const auto tip = [l_account] { l_account->setToolTip(l_account->currentText()); };
    tip();
    QObject::connect(l_account, &QComboBox::currentIndexChanged, l_account, tip);
    return l_account;
}

// The window's controls, as made, moved into a body below the band. The band, made last,
// already follows the last control in the Tab order and leads to the first: moving within one
// window leaves that order as it is.
void lower_controls(fixed_dialog* window, QWidget* band, int band_height, int width, int height) {
    auto* body = new QWidget(window);
    body->setObjectName(QStringLiteral("body"));
    const QObjectList children = window->children(); // a copy: moving a child changes the list
    for (QObject* child : children) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget == body || widget == band || widget->isWindow()) continue;
        const bool hidden =
            widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
        widget->setParent(body);
        if (hidden) widget->hide();
    }
    body->setGeometry(0, twips_to_px(band_height), twips_to_px(width), twips_to_px(height));
    window->setFixedSize(twips_to_px(width), twips_to_px(height + band_height));
}

} // namespace

trade_band::trade_band(fixed_dialog* window, shape form, int window_width, int window_height,
                       const std::vector<security_facts>& known, const band_accounts& accounts)
    : QWidget(window), rule_(form == shape::dates ? date_rule::any_day : date_rule::business_days),
      known_(known) {
    setObjectName(QStringLiteral("trade_band"));
    band_grid grid{window_width, window_width >= wide_window};
    if (form != shape::dates) l_account_ = make_account_choice(this, grid, accounts);
    if (form == shape::holding_security_and_dates) {
        l_holding_ =
            make_combo_box(this, "l_holding", grid.whole_row(this, band_captions::holding()));
        l_holding_->setEditable(false);
    }
    if (form != shape::dates) {
        const twips_rect code_rect = grid.next(this, band_captions::code(), code_width);
        l_code_ = make_text_box(this, "l_code", code_rect);
        l_code_->setMaxLength(12); // room for full-width typing and spaces; checked on confirm
        // In the room the code box leaves before the next field's label.
        const int note_left = code_rect.left + code_rect.width + 45;
        const int note_right = grid.wide ? wide_second_column + 105 : window_width - 60;
        t_steps_ = make_label(
            this, {}, {note_left, code_rect.top + label_offset, note_right - note_left, 255});
        t_steps_->setObjectName(QStringLiteral("t_steps"));
        l_name_ = make_combo_box(this, "l_name", grid.next(this, band_captions::name(), 0));
        for (const security_facts& security : known_)
            if (!security.name.empty())
                l_name_->addItem(QString::fromStdString(security.name),
                                 QString::fromStdString(security.code));
        l_name_->setCurrentIndex(-1);
        l_name_->setEditText(QString());
        connect(l_code_, &QLineEdit::textEdited, this, [this] { fill_name_from_code(); });
        connect(l_name_, qOverload<int>(&QComboBox::activated), this,
                [this](int index) { fill_code_from_name(index); });
    }
    l_date_ = new QDateEdit(this);
    l_date_->setObjectName(QStringLiteral("l_date"));
    // A deposit or withdrawal is no trade: its dates are the cash's own.
    const bool cash = form == shape::dates;
    place(l_date_, grid.next(this, cash ? band_captions::cash_date() : band_captions::trade_date(),
                             date_width));
    l_date_->setDisplayFormat(date_format());
    l_date_->setCalendarPopup(true);
    // No maximum: a box held to one puts a day typed past it back to what fits ("29" after
    // today's 21st becomes "02"); a date after today is refused below the box instead.
    l_date_->setDate(qdate_of(default_trade_date(today(), rule_)));
    t_settle_ = make_text_box(
        this, "t_settle",
        grid.next(this, cash ? band_captions::cash_settle_date() : band_captions::settle_date(),
                  date_width));
    set_locked(t_settle_, true);
    t_settle_->setFocusPolicy(Qt::NoFocus);
    connect(l_date_, &QDateEdit::dateChanged, this, [this] { show_settlement(); });
    show_settlement();

    const int band_height = grid.height();
    setGeometry(0, 0, twips_to_px(window_width), twips_to_px(band_height));
    lower_controls(window, this, band_height, window_width, window_height);
}

std::int64_t trade_band::account() const {
    return l_account_ ? l_account_->currentData().toLongLong() : 0;
}

void trade_band::on_account_change(std::function<void()> changed) {
    if (l_account_)
        connect(l_account_, qOverload<int>(&QComboBox::currentIndexChanged), this,
                [changed = std::move(changed)](int) { changed(); });
}

std::chrono::year_month_day trade_band::trade_date() const {
    return ymd_of(l_date_->date());
}

void trade_band::on_date_change(std::function<void()> changed) {
    connect(l_date_, &QDateEdit::dateChanged, this, [changed = std::move(changed)] { changed(); });
}

void trade_band::set_security(const std::string& code, const std::string& name) {
    if (!l_code_) return;
    l_code_->setText(QString::fromStdString(code));
    l_name_->setEditText(QString::fromStdString(name));
}

void trade_band::set_trade_date(std::chrono::year_month_day date) {
    l_date_->setDate(qdate_of(date));
}

void trade_band::on_code_change(std::function<void()> changed) {
    if (l_code_) connect(l_code_, &QLineEdit::textChanged, this, std::move(changed));
}

void trade_band::show_finer_steps(bool finer) {
    if (!t_steps_) return;
    t_steps_->setText(finer ? band_captions::finer_steps() : QString());
    t_steps_->setToolTip(finer ? band_captions::finer_steps_tip() : QString());
}

date_check trade_band::check_date() const {
    return check_trade_date(ymd_of(l_date_->date()), today(), rule_);
}

void trade_band::show_settlement() {
    const date_check check = check_date();
    if (check.refusal != date_refusal::none) {
        t_settle_->clear();
        show_refusal_note(l_date_, date_refusal_text(check));
        return;
    }
    take_refusal_note(l_date_);
    t_settle_->setText(date_text(settlement_date(ymd_of(l_date_->date()))));
}

void trade_band::fill_name_from_code() {
    const std::optional<std::string> code = normalise_code(l_code_->text().toStdString());
    if (!code || code->empty()) return;
    for (const security_facts& security : known_)
        if (security.code == *code && !security.name.empty())
            l_name_->setEditText(QString::fromStdString(security.name));
}

void trade_band::fill_code_from_name(int index) {
    const QString code = l_name_->itemData(index).toString();
    if (!code.isEmpty()) l_code_->setText(code);
}

std::string trade_band::code() const {
    if (!l_code_) return {};
    return normalise_code(l_code_->text().toStdString()).value_or(std::string());
}

std::optional<band_facts> trade_band::quiet_facts() const {
    if (check_date().refusal != date_refusal::none) return std::nullopt;
    band_facts facts;
    facts.account = account();
    facts.trade_date = ymd_of(l_date_->date());
    facts.settle_date = settlement_date(facts.trade_date);
    facts.code = code();
    return facts;
}

std::optional<band_facts> trade_band::facts() {
    const date_check check = check_date();
    if (check.refusal != date_refusal::none) {
        l_date_->setFocus(Qt::OtherFocusReason);
        show_refusal_note(l_date_, date_refusal_text(check));
        return std::nullopt;
    }
    band_facts facts;
    facts.account = account();
    facts.trade_date = ymd_of(l_date_->date());
    facts.settle_date = settlement_date(facts.trade_date);
    if (!l_code_) return facts;
    const std::optional<std::string> code = normalise_code(l_code_->text().toStdString());
    if (!code) {
        show_warning(window(), program_caption(), bad_code_text());
        select_for_correction(l_code_);
        return std::nullopt;
    }
    facts.code = *code;
    facts.name = without_bidi_controls(l_name_->currentText().trimmed().toStdString());
    return facts;
}

} // namespace torumea
