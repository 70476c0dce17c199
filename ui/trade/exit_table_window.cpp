/*
 * Shows what selling one position yields over a range of prices, in a dialog of fixed size.
 * find_wanted() looks up the wanted price and a start for the table, and show_from() fills the
 * model, writes the start back into its box and selects its row. A typed start goes straight to
 * show_from() and keeps the wanted price already found. Switching the price steps goes through
 * find_wanted() again, because both prices are looked up for the steps in use.
 */
#include "ui/trade/exit_table_window.h"

#include "core/market/price_steps.h"
#include "core/numbers/number_text.h"
#include "core/numbers/typed_numbers.h"
#include "ui/texts/captions.h"
#include "ui/texts/exit_texts.h"
#include "ui/toolkit/desktop_manners.h"
#include "ui/toolkit/toolkit.h"
#include "ui/trade/exit_table_model.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace torumea {

namespace {

constexpr int start_box_width = 1500; // twips
// Room in each column for its widest figure, "-2,147,483,648" at most.
constexpr int figure_column_width = 1500;
constexpr int ratio_column_width = 1100;
constexpr int mark_column_width = 900;

} // namespace

exit_table_window::exit_table_window(QWidget* parent, const global_ram& ram,
                                     const sale_of_shares& sale, std::int64_t wanted, bool topix500,
                                     topix500_notice changed)
    : QDialog(parent, fixed_window_flags(Qt::Dialog)), ram_(ram), sale_(sale), wanted_(wanted),
      topix500_(topix500), changed_(std::move(changed)) {
    setObjectName(QStringLiteral("exit_table"));
    setWindowTitle(exit_texts::window_caption());

    auto* start_label = new QLabel(exit_texts::start_caption(), this);
    l_start_ = new QLineEdit(this);
    l_start_->setObjectName(QStringLiteral("l_start"));
    l_start_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l_start_->setFixedWidth(twips_to_px(start_box_width));
    show_start_of_set_texts(l_start_);
    start_label->setBuddy(l_start_);
    QPushButton* k_show = make_layout_button(this, "k_show", exit_texts::show_caption());
    k_topix500_ = new QCheckBox(exit_texts::topix500_caption(), this);
    k_topix500_->setObjectName(QStringLiteral("k_topix500"));
    // Set before toggled is connected below, so the opening state does not count as a switch by
    // the user.
    k_topix500_->setChecked(topix500_);
    QPushButton* k_close = make_layout_button(this, "k_close", captions::close());
    t_wanted_ = new QLabel(this);
    t_wanted_->setObjectName(QStringLiteral("t_wanted"));

    model_ = new exit_table_model(this);
    view_ = make_row_view(this, "exit_view", model_);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (int column = 0; column < exit_table_model::column_count; ++column) {
        const int width = column == exit_table_model::ratio  ? ratio_column_width
                          : column == exit_table_model::mark ? mark_column_width
                                                             : figure_column_width;
        view_->setColumnWidth(column, twips_to_px(width));
    }
    // Scroll bars would take room from the fixed size worked out below, which is meant to hold the
    // full table.
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Every row of a full table in view, without scrolling.
    const int frame = 2 * view_->frameWidth();
    // The start has one row and exit_table_reach rows on either side, so a reach of 10 makes 21
    // rows. The header's length is the sum of the column widths, which is why they are set first.
    view_->setFixedSize(
        view_->horizontalHeader()->length() + frame,
        view_->horizontalHeader()->sizeHint().height() +
            (2 * exit_table_reach + 1) * view_->verticalHeader()->defaultSectionSize() + frame);

    auto* controls = new QHBoxLayout;
    controls->addWidget(start_label);
    controls->addWidget(l_start_);
    controls->addWidget(k_show);
    controls->addSpacing(twips_to_px(240));
    controls->addWidget(k_topix500_);
    controls->addStretch();
    controls->addWidget(k_close);
    auto* layout = new QVBoxLayout(this);
    // The dialog takes the size its layout asks for and cannot be resized, which suits the fixed
    // view inside it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(controls);
    layout->addWidget(t_wanted_);
    layout->addWidget(view_);

    connect(k_show, &QPushButton::clicked, this, [this] { show_typed_start(); });
    connect(l_start_, &QLineEdit::returnPressed, this, [this] { show_typed_start(); });
    connect(k_topix500_, &QCheckBox::toggled, this, [this](bool on) { switch_steps(on); });
    connect(k_close, &QPushButton::clicked, this, [this] { accept(); });

    // This first fill comes last because it writes to the label, the model, the view and the start
    // box, which must exist by then.
    find_wanted();
    l_start_->setFocus();
}

void exit_table_window::find_wanted() {
    const exit_start at = exit_start_of(ram_, sale_, wanted_, topix500_);
    wanted_price_ = at.wanted_price;
    // No price may reach the wanted profit; the empty optional then selects the other text, and
    // show_from() passes it on to the table as it is.
    t_wanted_->setText(wanted_price_ ? exit_texts::wanted_found_text(wanted_, *wanted_price_)
                                     : exit_texts::wanted_none_text(wanted_));
    show_from(at.start);
}

void exit_table_window::show_from(std::int32_t start) {
    model_->set_rows(
        exit_table(ram_, sale_.position, sale_.count, sale_.flag, topix500_, start, wanted_price_));
    // Rows are matched by their price on the steps, and a start lying between two steps would
    // match none. The box therefore shows the adjusted price, not the one asked for. Selecting
    // comes after set_rows, whose model reset clears the selection.
    const std::int64_t on_steps = step_at_or_above(start, topix500_);
    l_start_->setText(QString::fromStdString(long_to_text(static_cast<std::int32_t>(on_steps))));
    for (int row = 0; row < model_->rowCount(); ++row)
        if (model_->rows()[std::size_t(row)].price == on_steps) view_->selectRow(row);
}

void exit_table_window::show_typed_start() {
    // Text that gives no number leaves the table and the wanted price as they were; the user is
    // warned and the box is made ready for retyping.
    if (const std::optional<std::int64_t> start = typed_whole(l_start_->text().toStdString(), 1)) {
        show_from(static_cast<std::int32_t>(*start));
        return;
    }
    show_warning(this, exit_texts::window_caption(), exit_texts::bad_start_text());
    select_for_correction(l_start_);
}

void exit_table_window::switch_steps(bool topix500) {
    // A call with the choice already in use neither notifies the owner nor works the table out
    // again.
    if (topix500 == topix500_) return;
    topix500_ = topix500;
    // The notice is optional: the constructor's default is an empty function, which must not be
    // called.
    if (changed_) changed_(topix500_);
    find_wanted();
}

void run_exit_table_dialog(QWidget* parent, const global_ram& ram, const buy_figures& position,
                           std::int32_t count, std::uint8_t flag, bool topix500,
                           std::int64_t wanted, const topix500_notice& changed) {
    // The window copies the settings and the sale, so the table stays on the values it was opened
    // with. It lives on the stack, and exec() returns only when it is closed.
    exit_table_window window(parent, ram, sale_of_shares{position, count, flag}, wanted, topix500,
                             changed);
    window.exec();
}

} // namespace torumea
