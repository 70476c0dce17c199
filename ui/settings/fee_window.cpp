/*
 * Builds and runs the fee settings dialog. stored_boxes_ files the text boxes under the fee_box
 * numbers that fee_texts uses, so prepare(), confirm() and the marking of a refused box share one
 * numbering. Option clicks are stored as they happen, while the texts wait for confirm(). ram_ is
 * the window's own copy of the record: set_fee_lock() reads it to decide which of the two
 * schedules may be edited, and confirm() replaces it with what the post returns.
 */
#include "ui/settings/fee_window.h"

#include "core/numbers/number_text.h"
#include "core/record/switches.h"
#include "core/tax/calculate.h"
#include "ui/dialogs.h"
#include "ui/settings/box_refusal.h"
#include "ui/settings/settings_option.h"
#include "ui/texts/captions.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <string>

namespace torumea {

namespace {

// Client area and controls, in twips; controls inside a frame are placed relative to it.
constexpr int client_width = 5745;
constexpr int client_height = 6600;
constexpr twips_rect rate_option_rect{120, 120, 735, 255};
constexpr twips_rect flat_option_rect{120, 1200, 675, 255};
constexpr twips_rect schedule_frame_rect{840, 0, 4815, 975};
constexpr twips_rect table_frame_rect{840, 960, 4815, 3735};
constexpr twips_rect discount_frame_rect{840, 4680, 4815, 855};
constexpr twips_rect sotozei_frame_rect{840, 5520, 4815, 495};
constexpr twips_rect k_return_rect{840, 6120, 975, 375};
constexpr twips_rect k_cancel_rect{3600, 6120, 975, 375};
// Between the two, where the row has room for its caption.
constexpr twips_rect k_todays_rates_rect{1980, 6120, 1455, 375};

// Schedule frame: one row a kind of order, every control at the row's top.
constexpr int market_top = 240;
constexpr int limit_top = 600;
constexpr int market_label_left = 120, market_label_width = 735;
constexpr int limit_label_left = 240, limit_label_width = 495;
// The gap from a rate box to its percent sign is 1680 - 840 - 735 = 105; the frames below derive
// theirs from the same three numbers.
constexpr int ritu_left = 840, ritu_width = 735;
constexpr int ritu_percent_left = 1680, percent_width = 255;
constexpr int mini_label_left = 2040, mini_left = 2400;
constexpr int max_label_left = 3480, max_left = 3840;
constexpr int bound_label_width = 375, amount_width = 855;
constexpr int label_height = 255, box_height = 270;

// Table frame: row i at top 120 + 360 i.
constexpr int table_first_top = 120;
constexpr int table_row_step = 360;
constexpr int fix_level_left = 240, fix_fee_left = 2040, fix_box_width = 975;
constexpr int level_label_left = 1320, level_label_width = 675;
constexpr int yen_label_left = 3120, yen_label_width = 375;

// Discount frame; its "％" stands beside l_more as those of the schedule beside the rates.
constexpr twips_rect l_more_rect{1200, 120, 975, 270};
// Left edge 1200 + 975 + 105 = 2280. Derived, so the sign follows if l_more or the schedule's
// spacing is moved.
constexpr twips_rect more_percent_rect{l_more_rect.left + l_more_rect.width +
                                           (ritu_percent_left - ritu_left - ritu_width),
                                       240, percent_width, label_height};
constexpr twips_rect mini_no_discount_rect{2880, 120, 1575, 255};
constexpr twips_rect mini_discount_rect{2880, 480, 1575, 255};

// Consumption tax frame; the rate box after "外税", its "％" beside it as in the schedule.
constexpr twips_rect uchizei_rect{1200, 120, 855, 255};
constexpr twips_rect sotozei_rect{3120, 120, 735, 255};
constexpr twips_rect l_sotozei_ritu_rect{3870, 120, 540, 270};
// Left edge 3870 + 540 + 105 = 4515; with its width of 255 the label ends at 4770, just inside the
// frame's 4815.
constexpr twips_rect sotozei_percent_rect{l_sotozei_ritu_rect.left + l_sotozei_ritu_rect.width +
                                              (ritu_percent_left - ritu_left - ritu_width),
                                          120, percent_width, label_height};
// Shown greyed in the empty box: the rate in force while none is set.
constexpr const char* standard_sotozei_ritu = "5";

constexpr int last_row = static_cast<int>(flat_rows) - 1;
// Has to match the order of the k_sotozei_sw_ options in the constructor, where 内税 comes first, at
// 0.
constexpr int sotozei_option = 1; // 外税

QString caption() {
    return QStringLiteral("手数料設定");
}
QString rate_caption() {
    return QStringLiteral("定率");
}
QString flat_caption() {
    return QStringLiteral("定額");
}
QString percent_caption() {
    return QStringLiteral("％");
}
QString mini_caption() {
    return QStringLiteral("下限");
}
QString max_caption() {
    return QStringLiteral("上限");
}
QString up_to_caption() {
    return QStringLiteral("円まで");
}
QString and_above_caption() {
    return QStringLiteral("円以上");
}
QString yen_caption() {
    return QStringLiteral("円");
}
QString discount_frame_caption() {
    return QStringLiteral("更に割り引き");
}
QString mini_no_discount_caption() {
    return QStringLiteral("下限は割引無し");
}
QString mini_discount_caption() {
    return QStringLiteral("下限も割引く");
}
QString sotozei_frame_caption() {
    return QStringLiteral("消費税");
}
QString uchizei_caption() {
    return QStringLiteral("内税");
}
QString sotozei_caption() {
    return QStringLiteral("外税");
}
// Made from the core's constant, so that the tip and the box filled by the button show one figure.
QString todays_sotozei_ritu() {
    return QString::fromStdString(single_to_text(todays_consumption_tax_ritu));
}
QString todays_rates_tip() {
    return QStringLiteral("外税、%1％にします。決定で保存されます").arg(todays_sotozei_ritu());
}

} // namespace

// ram is copied, so the window goes on from its own record and the caller's may change or go
// meanwhile.
fee_window::fee_window(QWidget* parent, const global_ram& ram, post_settings_change post)
    : fixed_dialog("fee", caption(), client_width, client_height, parent), ram_(ram),
      post_(std::move(post)) {
    // The position of an option is the value kept in fee_sw, since prepare() selects by it: 0 is
    // 定率, 1 is 定額. Swapping the entries would turn the meaning of stored records round.
    k_sw_ = make_option_group(
        this, "k_sw",
        {{this, rate_caption(), rate_option_rect}, {this, flat_caption(), flat_option_rect}});

    QGroupBox* schedule = make_frame(this, {}, schedule_frame_rect);
    // Describes one row by its positions, box names and the addresses of the members that receive
    // the boxes, so that one loop lays out both kinds of order.
    struct schedule_row {
        QString caption;
        int label_left, label_width, top;
        const char *ritu, *mini, *max;
        QLineEdit **ritu_box, **mini_box, **max_box;
    };
    const schedule_row rows[] = {
        {captions::market(), market_label_left, market_label_width, market_top, "l_nari_ritu",
         "l_nari_mini", "l_nari_max", &l_nari_ritu_, &l_nari_mini_, &l_nari_max_},
        {captions::limit(), limit_label_left, limit_label_width, limit_top, "l_sasi_ritu",
         "l_sasi_mini", "l_sasi_max", &l_sasi_ritu_, &l_sasi_mini_, &l_sasi_max_},
    };
    for (const schedule_row& row : rows) {
        make_label(schedule, row.caption, {row.label_left, row.top, row.label_width, label_height});
        *row.ritu_box =
            make_text_box(schedule, row.ritu, {ritu_left, row.top, ritu_width, box_height});
        make_label(schedule, percent_caption(),
                   {ritu_percent_left, row.top, percent_width, label_height});
        make_label(schedule, mini_caption(),
                   {mini_label_left, row.top, bound_label_width, label_height});
        *row.mini_box =
            make_text_box(schedule, row.mini, {mini_left, row.top, amount_width, box_height});
        make_label(schedule, max_caption(),
                   {max_label_left, row.top, bound_label_width, label_height});
        *row.max_box =
            make_text_box(schedule, row.max, {max_left, row.top, amount_width, box_height});
    }

    QGroupBox* table = make_frame(this, {}, table_frame_rect);
    // The boxes are named by row from 0, as l_fix_level0 and l_fix_fee0. The last row has no upper
    // end, so its level is captioned 円以上 instead of 円まで.
    for (int i = 0; i <= last_row; ++i) {
        const int top = table_first_top + table_row_step * i;
        const std::string level = "l_fix_level" + std::to_string(i);
        const std::string fee = "l_fix_fee" + std::to_string(i);
        l_fix_level_[i] =
            make_text_box(table, level.c_str(), {fix_level_left, top, fix_box_width, box_height},
                          Qt::AlignRight | Qt::AlignVCenter);
        make_label(table, i == last_row ? and_above_caption() : up_to_caption(),
                   {level_label_left, top, level_label_width, label_height});
        l_fix_fee_[i] =
            make_text_box(table, fee.c_str(), {fix_fee_left, top, fix_box_width, box_height},
                          Qt::AlignRight | Qt::AlignVCenter);
        make_label(table, yen_caption(), {yen_label_left, top, yen_label_width, label_height});
    }

    QGroupBox* discount = make_frame(this, discount_frame_caption(), discount_frame_rect);
    l_more_ = make_text_box(discount, "l_more", l_more_rect);
    make_label(discount, percent_caption(), more_percent_rect);
    k_mini_sw_ = make_option_group(this, "k_mini_sw",
                                   {{discount, mini_no_discount_caption(), mini_no_discount_rect},
                                    {discount, mini_discount_caption(), mini_discount_rect}});

    QGroupBox* sotozei = make_frame(this, sotozei_frame_caption(), sotozei_frame_rect);
    k_sotozei_sw_ = make_option_group(
        this, "k_sotozei_sw",
        {{sotozei, uchizei_caption(), uchizei_rect}, {sotozei, sotozei_caption(), sotozei_rect}});
    l_sotozei_ritu_ = make_text_box(sotozei, "l_sotozei_ritu", l_sotozei_ritu_rect);
    l_sotozei_ritu_->setPlaceholderText(QString::fromLatin1(standard_sotozei_ritu));
    make_label(sotozei, percent_caption(), sotozei_percent_rect);

    QPushButton* k_return = make_button(this, "k_return", captions::confirm(), k_return_rect);
    QPushButton* k_cancel = make_button(this, "k_cancel", captions::cancel(), k_cancel_rect);

    QPushButton* k_todays_rates = make_button(this, "k_todays_rates", captions::todays_rates(),
                                              k_todays_rates_rect, todays_rates_tip());

    // prepare() and confirm() walk stored_boxes_ from 0 up to fee_text_count and use the entries
    // untested, so a text added to fee_box needs its box filed here as well.
    stored_boxes_[fee_box::nari_ritu] = l_nari_ritu_;
    stored_boxes_[fee_box::sasi_ritu] = l_sasi_ritu_;
    stored_boxes_[fee_box::nari_mini] = l_nari_mini_;
    stored_boxes_[fee_box::sasi_mini] = l_sasi_mini_;
    stored_boxes_[fee_box::nari_max] = l_nari_max_;
    stored_boxes_[fee_box::sasi_max] = l_sasi_max_;
    for (std::size_t row = 0; row < flat_rows; ++row) {
        stored_boxes_[fee_box::fix_level(row)] = l_fix_level_[row];
        stored_boxes_[fee_box::fix_fee(row)] = l_fix_fee_[row];
    }
    stored_boxes_[fee_box::more_ritu] = l_more_;
    stored_boxes_[fee_box::sotozei_ritu] = l_sotozei_ritu_;

    // Down the window: each schedule's option before its boxes.
    std::vector<QWidget*> order{option_widget(k_sw_, 0),
                                l_nari_ritu_,
                                l_nari_mini_,
                                l_nari_max_,
                                l_sasi_ritu_,
                                l_sasi_mini_,
                                l_sasi_max_,
                                option_widget(k_sw_, 1)};
    // Level then fee, row by row, so Tab goes across the table before it goes down.
    for (int i = 0; i <= last_row; ++i) {
        order.push_back(l_fix_level_[i]);
        order.push_back(l_fix_fee_[i]);
    }
    order.insert(order.end(), {l_more_, option_widget(k_mini_sw_, 0), option_widget(k_mini_sw_, 1),
                               option_widget(k_sotozei_sw_, 0), option_widget(k_sotozei_sw_, 1),
                               l_sotozei_ritu_, k_return, k_cancel, k_todays_rates});
    set_focus_order(order);

    // Storing has to be connected before the lock: set_fee_lock() selects k_sw_ from ram_.fee_sw,
    // and if it ran first it would put the old option back.
    store_option_clicks(k_sw_, ram_, &global_ram::fee_sw, post_);
    on_option_click(k_sw_, [this](int) { set_fee_lock(); }); // after the switch is stored
    store_option_clicks(k_mini_sw_, ram_, &global_ram::mini_sw, post_);
    store_option_clicks(k_sotozei_sw_, ram_, &global_ram::sotozei_sw, post_);
    connect(k_todays_rates, &QPushButton::clicked, this, [this] { fill_todays_rates(); });
    connect(k_return, &QPushButton::clicked, this, [this] { confirm(); });
    connect(k_cancel, &QPushButton::clicked, this, [this] { reject(); });
}

// Shows the record as it stands. The texts go into locked boxes too, so the schedule not in force
// can still be read, and the focus comes last, once the options and locks are settled.
void fee_window::prepare() {
    const global_ram& ram = ram_;
    select_option(k_sw_, ram.fee_sw);
    const fee_texts texts = fee_texts_of(ram);
    for (std::size_t i = 0; i < fee_text_count; ++i)
        stored_boxes_[i]->setText(QString::fromStdString(texts[i]));
    select_option(k_mini_sw_, ram.mini_sw);
    select_option(k_sotozei_sw_, ram.sotozei_sw);
    set_fee_lock();
    focus_selected_option(k_sw_);
}

// Runs from prepare() and after a click on k_sw_. Both options are set again from ram_, so the
// buttons show the record rather than the click alone.
void fee_window::set_fee_lock() {
    const global_ram& ram = ram_;
    select_option(k_mini_sw_, ram.mini_sw);
    select_option(k_sw_, ram.fee_sw);
    // The table counts as in force by flat_table_in_force(), not by fee_sw read here, so the lock
    // follows the core's own rule.
    const bool flat = flat_table_in_force(ram);
    for (QLineEdit* box :
         {l_nari_ritu_, l_sasi_ritu_, l_nari_mini_, l_sasi_mini_, l_nari_max_, l_sasi_max_})
        set_locked(box, flat);
    // The opposite of the six boxes above: with flat true the table opens as the rates close. The
    // discount and consumption tax boxes are left alone, as they stay editable under either
    // schedule.
    for (std::size_t i = 0; i < flat_rows; ++i) {
        set_locked(l_fix_level_[i], !flat);
        set_locked(l_fix_fee_[i], !flat);
    }
}

void fee_window::fill_todays_rates() {
    // Picked as by hand: the option is stored at once, the rate when confirmed.
    select_option(k_sotozei_sw_, sotozei_option);
    // Only the text of the box changes here. It goes to the record through confirm(), like a rate
    // typed by hand.
    l_sotozei_ritu_->setText(todays_sotozei_ritu());
    l_sotozei_ritu_->setFocus(Qt::OtherFocusReason);
}

// Posts the texts as typed, from locked boxes too, and closes only when the outcome is done;
// otherwise the window stays open for another try.
void fee_window::confirm() {
    fee_texts texts;
    for (std::size_t i = 0; i < fee_text_count; ++i)
        texts[i] = stored_boxes_[i]->text().toStdString();
    const settings_outcome outcome = post_({{}, texts, std::nullopt});
    // Taken over even when the post was not done, so the copy matches what the post reports before
    // the window goes on.
    ram_ = outcome.record;
    // The outcome numbers the box as fee_box does, so the same index finds the widget to mark.
    if (outcome.box) refuse_box(stored_boxes_[outcome.box->box], outcome.box->reason);
    if (outcome.done()) accept();
}

// Nothing is returned, because the window's changes have gone out through post by the time it
// closes.
void run_fee_dialog(QWidget* parent, const global_ram& ram, const post_settings_change& post) {
    show_prepared<fee_window>(parent, ram, post);
}

} // namespace torumea
