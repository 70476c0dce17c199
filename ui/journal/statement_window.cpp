/*
 * Shows one year's report, stores what the user types or marks for it, and exports or prints it.
 * prepare reads the source and fills the year list; show_year works out the report into report_,
 * and show_report fills the widgets from that. An edit of a box or mark is compared with what the
 * source keeps, stored if it differs, and the year is then shown again. Calls into the source go
 * through reach_source, which turns a failure into a warning, so callers set usable defaults
 * beforehand. The exports and the printer take report_ as it stands, so they match the window.
 */
#include "ui/journal/statement_window.h"

#include "ui/texts/captions.h"

#include "core/numbers/number_text.h"
#include "core/numbers/typed_numbers.h"
#include "core/tax/statement_csv.h"
#include "ui/journal/statement_chart.h"
#include "ui/journal/statement_model.h"
#include "ui/journal/statement_opener.h"
#include "ui/journal/statement_paper.h"
#include "ui/texts/journal_texts.h"
#include "ui/texts/messages.h"
#include "ui/texts/statement_texts.h"

#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <optional>

namespace torumea {

namespace {

// Loaded as its module is, or at start where it is linked in.
[[maybe_unused]] const bool runner_registered =
    (register_statement_runner(&run_statement_dialog), true);

// Asks for the printer and its settings in the toolkit's print dialog; false when cancelled.
bool ask_printer(QWidget* parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

// Client area and controls, in twips: a bar of the year and the buttons on top, always in
// view, and the body below it, scrolled when the window is smaller than it.
constexpr int client_width = 15000;
constexpr int client_height = 12360;
constexpr int bar_height = 540;
// 12360 - 540 leaves 11820 for the body; its lowest control, outside_rect, ends at 11460 + 255 =
// 11715.
constexpr int body_height = client_height - bar_height;
constexpr twips_rect year_label_rect{120, 165, 600, 255};
constexpr twips_rect l_year_rect{720, 120, 1200, 330};
// The gap repeats the spacing of the button rects below, 8400 + 1500 + 120 = 10020 and so on; the
// bar's layout uses the gap, so the two are changed together.
constexpr int button_top = 105, button_gap = 120;
constexpr twips_rect k_export_csv_rect{8400, button_top, 1500, 375};
constexpr twips_rect k_export_pdf_rect{10020, button_top, 1500, 375};
constexpr twips_rect k_print_rect{11640, button_top, 1500, 375};
constexpr twips_rect k_cancel_rect{13260, button_top, 1620, 375};
// The body's controls, from the body's top.
constexpr twips_rect legend_rect{120, 60, 8400, 255};
constexpr twips_rect statement_view_rect{120, 360, 8400, 2700};
constexpr twips_rect statement_chart_rect{120, 3180, 8400, 3960};
constexpr twips_rect declare_frame_rect{120, 7260, 8400, 2700};
constexpr twips_rect accounts_rect{120, 10080, 8400, 1080}; // each account's year
// Inside the declare frame: the switches, the year's mark and the advice.
constexpr twips_rect switches_rect{120, 300, 8160, 720};
constexpr twips_rect l_filed_rect{120, 1080, 8160, 300};
constexpr twips_rect t_advice_rect{120, 1440, 8160, 1140};
constexpr twips_rect outside_rect{120, 11460, 14760, 255};
constexpr twips_rect boxes_frame_rect{8640, 0, 6240, 2160};
// Inside the frame: a row of caption and box every 300 twips.
constexpr int box_top = 300, box_step = 300;
// The top of 0 is a placeholder that shifted replaces for each row. The sixth box gets 300 + 5 *
// 300 = 1800 and ends at 2070, inside the frame's 2160.
constexpr twips_rect box_label_rect{120, 0, 3900, 255};
constexpr twips_rect box_rect{4080, 0, 1920, 270};
constexpr twips_rect carry_rect{8640, 2280, 6240, 1320};
constexpr twips_rect carry_note_rect{8640, 3660, 6240, 255};
constexpr twips_rect lines_rect{8640, 3960, 6240, 7200};
constexpr int lines_label_width = 4380;
constexpr int lines_figure_width = 1800;
// The least of the body a window shows below its bar.
constexpr int least_body_height = 1500;
// Room for the window manager's frame, which is not known before the window is shown.
constexpr int frame_room_width = 480, frame_room_height = 960;

constexpr int box_count = 6;
// This order is shared by the captions and figures in show_report and by the fields in
// boxes_edited, which are matched by index alone. The carried losses must stay last, as
// first_carried_box marks where they begin.
const char* const box_names[box_count] = {"l_dividends", "l_dividend_tax", "l_dividend_local_tax",
                                          "l_carried_3", "l_carried_2",    "l_carried_1"};
constexpr int first_carried_box = 3;

QString year_caption() {
    return QStringLiteral("年分：");
}
QString boxes_caption() {
    return QStringLiteral("年ごとに入力する金額");
}
QString pdf_caption() {
    return QStringLiteral("PDFに保存(&P)...");
}
QString print_caption() {
    return QStringLiteral("印刷(&R)...");
}

twips_rect shifted(twips_rect r, int top) {
    return {r.left, top, r.width, r.height};
}

// A box's amount: empty is 0; anything but a whole amount of 0 or more is refused.
std::optional<std::int64_t> box_amount(const QLineEdit* box) {
    return typed_box_amount(box->text().trimmed().toStdString());
}

// Compares field by field, and an edit found equal is not stored: a field added to year_boxes has
// to be added here too, or a change to it alone would be dropped.
bool same_boxes(const year_boxes& a, const year_boxes& b) {
    return a.dividends == b.dividends && a.dividend_tax == b.dividend_tax &&
           a.dividend_local_tax == b.dividend_local_tax && a.carried_3 == b.carried_3 &&
           a.carried_2 == b.carried_2 && a.carried_1 == b.carried_1;
}

// The accounts' columns the window has room for: the fees are in the net beside them, and in
// the PDF.
constexpr int fees_column = 4;
// Used for the headers and for each account's row alike, so that the two stay aligned. Cells after
// the fees move one to the left; a list of four or fewer is returned as it came.
QStringList window_columns(QStringList cells) {
    if (cells.size() > fees_column) cells.removeAt(fees_column);
    return cells;
}

// declared is compared in order, which is why marks_edited sorts its list before calling this.
bool same_marks(const year_marks& a, const year_marks& b) {
    return a.filed == b.filed && a.declared == b.declared;
}

} // namespace

// Builds the widgets and their connections but reads nothing from the source; the window has no
// year until prepare is called. Connections that store data are made here for the boxes and
// l_filed_, while the declare switches get theirs in show_switches.
statement_window::statement_window(QWidget* parent, statement_source source)
    : fixed_dialog("statement", statement_caption(), client_width, client_height, parent),
      source_(std::move(source)) {
    // The bar: the year on the left, the buttons on the right, however wide the window.
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("statement_bar"));
    bar->setFixedHeight(twips_to_px(bar_height));
    QLabel* year_label = make_label(bar, year_caption(), year_label_rect);
    l_year_ = make_combo_box(bar, "l_year", l_year_rect);
    l_year_->setEditable(false);
    QPushButton* k_export_csv =
        make_button(bar, "k_export_csv", captions::save_csv(), k_export_csv_rect);
    QPushButton* k_export_pdf = make_button(bar, "k_export_pdf", pdf_caption(), k_export_pdf_rect);
    QPushButton* k_print = make_button(bar, "k_print", print_caption(), k_print_rect);
    QPushButton* k_cancel = make_button(bar, "k_cancel", captions::close(), k_cancel_rect);
    // The row's controls centred on the buttons' line, as laid out.
    auto* bar_row = new QHBoxLayout(bar);
    // The margins come from the rects, so the row lands where they put it: 120 on the left, 105 on
    // top, 15000 - 13260 - 1620 = 120 on the right and 540 - 105 - 375 = 60 below.
    bar_row->setContentsMargins(
        twips_to_px(year_label_rect.left), twips_to_px(button_top),
        twips_to_px(client_width - k_cancel_rect.left - k_cancel_rect.width),
        twips_to_px(bar_height - button_top - k_cancel_rect.height));
    bar_row->setSpacing(0);
    // Fixes a widget at the size its rect gave it, so that the layout only moves it and a wider
    // window grows the stretch between year and buttons instead.
    const auto add = [bar_row](QWidget* widget, int gap) {
        widget->setFixedSize(widget->size());
        bar_row->addWidget(widget, 0, Qt::AlignVCenter);
        bar_row->addSpacing(twips_to_px(gap));
    };
    add(year_label, 0);
    add(l_year_, 0);
    bar_row->addStretch();
    add(k_export_csv, button_gap);
    add(k_export_pdf, button_gap);
    add(k_print, button_gap);
    add(k_cancel, 0);

    // Made without a parent, since the scroll area takes ownership in setWidget below. The fixed
    // size makes a small window scroll the body rather than squeeze it.
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("statement_body"));
    body->setFixedSize(twips_to_px(client_width), twips_to_px(body_height));
    make_label(body, treatment_legend(), legend_rect);
    model_ = new statement_model(this);
    statement_view_ = new QTableView(body);
    // The model goes in before the header is set up, because a resize mode for column 2 needs that
    // column to exist.
    statement_view_->setModel(model_);
    set_up_table(statement_view_, "statement_view", statement_view_rect);
    QHeaderView* header = statement_view_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(2, QHeaderView::Stretch);
    accounts_ =
        new QTableWidget(0, static_cast<int>(window_columns(account_headers()).size()), body);
    set_up_table(accounts_, "statement_accounts", accounts_rect);
    accounts_->setHorizontalHeaderLabels(window_columns(account_headers()));
    // Each column as wide as its texts, the last taking what is left.
    accounts_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    accounts_->horizontalHeader()->setStretchLastSection(true);
    accounts_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chart_ = make_statement_chart(body, statement_chart_rect);
    QGroupBox* declare_frame = make_frame(body, declare_caption(), declare_frame_rect);
    switches_ = new QWidget(declare_frame);
    switches_->setObjectName(QStringLiteral("statement_switches"));
    place(switches_, switches_rect);
    auto* switch_rows = new QGridLayout(switches_);
    switch_rows->setContentsMargins(0, 0, 0, 0);
    switch_rows->setColumnStretch(2, 1);
    l_filed_ = new QCheckBox(filed_caption(), declare_frame);
    l_filed_->setObjectName(QStringLiteral("l_filed"));
    place(l_filed_, l_filed_rect);
    connect(l_filed_, &QCheckBox::toggled, this, [this] { marks_edited(); });
    t_advice_ = make_label(declare_frame, {}, t_advice_rect);
    t_advice_->setObjectName(QStringLiteral("t_advice"));
    t_advice_->setWordWrap(true);
    t_advice_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    make_label(body, outside_incomes_text(), outside_rect);

    QGroupBox* frame = make_frame(body, boxes_caption(), boxes_frame_rect);
    for (int i = 0; i < box_count; ++i) {
        const int top = box_top + i * box_step;
        // A label sits 15 twips below the top of its box to line up with the text in it: in the
        // fourth row the box is at 1200 and the label at 1215.
        box_labels_.push_back(make_label(frame, {}, shifted(box_label_rect, top + 15)));
        QLineEdit* box = make_text_box(frame, box_names[i], shifted(box_rect, top),
                                       Qt::AlignRight | Qt::AlignVCenter);
        // editingFinished comes on Return and when the box loses the focus, so a value is stored
        // without a button of its own. Setting the text from code does not send it.
        connect(box, &QLineEdit::editingFinished, this, [this] { boxes_edited(); });
        boxes_.push_back(box);
    }

    carry_ = new QTableWidget(4, 4, body);
    set_up_table(carry_, "statement_carry", carry_rect);
    carry_->setHorizontalHeaderLabels(carry_headers());
    // The year's caption whole, the figures sharing the rest.
    carry_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    carry_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    carry_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    carry_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t_carry_note_ = make_label(body, {}, carry_note_rect);
    t_carry_note_->setObjectName(QStringLiteral("t_carry_note"));

    // The number of rows is taken here from the still empty report; show_report fills cells by
    // index and sets no count of its own.
    lines_ = make_grid(body, "statement_lines", static_cast<int>(statement_lines(report_).size()),
                       lines_rect);
    set_column_width(lines_, 0, lines_label_width);
    set_column_width(lines_, 1, lines_figure_width);
    set_column_alignment(lines_, 1, 7);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("statement_scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(body);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(scroll);

    set_focus_order({l_year_, k_export_csv, k_export_pdf, k_print, k_cancel, statement_view_,
                     l_filed_, boxes_[0], boxes_[1], boxes_[2], boxes_[3], boxes_[4], boxes_[5],
                     carry_, lines_, accounts_});

    // An emptied list reports index -1, which has no year to show.
    connect(l_year_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) show_year(l_year_->itemData(index).toInt());
    });
    connect(k_export_csv, &QPushButton::clicked, this, [this] { export_csv(); });
    connect(k_export_pdf, &QPushButton::clicked, this, [this] { export_pdf(); });
    connect(k_print, &QPushButton::clicked, this, [this] { print(); });
    connect(k_cancel, &QPushButton::clicked, this, [this] { reject(); });

    setWindowFlags(windowFlags() & ~Qt::MSWindowsFixedSizeDialogHint);
    // Comes last because fit_to asks the finished layout for its minimum size. Without a screen
    // the window's present size stands in for the available one.
    const QScreen* on = screen();
    fit_to(on ? on->availableGeometry().size() : size());
}

// Takes the frame's room off the available size, then fits the window to the rest. At 15 twips a
// pixel the whole is 1000 x 824; a screen of 1280 x 768 leaves 1248 x 704, so the height is cut, a
// 17 pixel scroll bar widens the wish to 1017, and the window becomes 1017 x 704.
void statement_window::fit_to(QSize available) {
    const int scroll_bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const QSize whole(twips_to_px(client_width), twips_to_px(client_height));
    setMinimumSize(layout()->minimumSize().width(), twips_to_px(bar_height + least_body_height));
    // Whole size plus a scroll bar each way is the most that wanted can reach below, and leaves no
    // empty border beyond the body.
    setMaximumSize(whole + QSize(scroll_bar, scroll_bar));
    const QSize room =
        available - QSize(twips_to_px(frame_room_width), twips_to_px(frame_room_height));
    QSize wanted = whole;
    // A body cut one way takes a scroll bar's room the other way.
    if (room.height() < whole.height()) wanted.rwidth() += scroll_bar;
    if (room.width() < whole.width()) wanted.rheight() += scroll_bar;
    // The minimum is applied after the room, so on a very small screen the window keeps its bar
    // and the least body even if it then exceeds the room. This relies on the minimum set above.
    resize(wanted.boundedTo(room).expandedTo(minimumSize()));
}

// The functions hold the journal by reference, so it has to outlive the window. As years and
// report are both given, prepare never calls rows here, and rows_ and known_accounts_ stay empty.
statement_window::statement_window(QWidget* parent, journal& book)
    : statement_window(parent,
                       {book.file().parent_path(), [&book] { return book.rows_without_ledgers(); },
                        [&book](int year) { return book.boxes_of(year); },
                        [&book](int year, const year_boxes& boxes) { book.set_boxes(year, boxes); },
                        [&book](int year) { return book.marks_of(year); },
                        [&book](int year, const year_marks& marks) { book.set_marks(year, marks); },
                        [&book] { return book.accounts(); },
                        [&book](int today) { return book.statement_years(today); },
                        [&book](int year) { return book.statement_of_year(year); }}) {}

// Hiding the dialog as it goes moves the focus out of a box, which would store the boxes
// through members already gone.
statement_window::~statement_window() {
    // The boxes are child widgets that the base class deletes only after this class's members are
    // gone. Here they still exist, so their connections to the window can be cut; the same holds
    // for l_filed_ and the switches.
    for (QLineEdit* box : boxes_) box->disconnect(this);
    l_filed_->disconnect(this);
    for (const auto& [account, choice] : declare_) choice->disconnect(this);
}

void run_statement_dialog(QWidget* parent, journal& book) {
    statement_window window(parent, book);
    // Fills the window before exec shows it, since nothing else chooses the first year.
    window.prepare();
    window.exec();
}

// A throw ends act where it stands, and the caller goes on after the warning with whatever its
// variables held by then. Callers therefore set defaults first and assign results only from calls
// that returned.
void statement_window::reach_source(const std::function<void()>& act) {
    try {
        act();
    } catch (const journal_error& failure) {
        show_warning(this, statement_caption(),
                     statement_journal_failed_text(journal_error_text(failure)));
    } catch (const std::exception& failure) {
        show_warning(this, statement_caption(),
                     statement_journal_failed_text(QString::fromUtf8(failure.what())));
    }
}

// Takes the years from the source where it can give them; otherwise it reads the rows in effect
// and the accounts, which show_year then needs for its own calculation.
void statement_window::prepare() {
    const QDate today = QDate::currentDate();
    std::vector<int> years;
    reach_source([&] {
        if (source_.years) {
            years = source_.years(today.year());
            return;
        }
        rows_ = in_effect(source_.rows());
        if (source_.accounts) known_accounts_ = source_.accounts();
        years = statement_years(rows_, today.year());
    });
    // Reached with an empty list when the source failed or gave no years; the list is then worked
    // out from no rows and the current year.
    if (years.empty()) years = statement_years({}, today.year());
    {
        // Clearing, filling and choosing would each send currentIndexChanged and could work out a
        // year for nothing. With the signals held back, show_year is called once, by hand, after
        // the block.
        const QSignalBlocker refilling(l_year_);
        l_year_->clear();
        for (int year : years) l_year_->addItem(QString::number(year), year);
        // In March 2025 this wants 2024, in April 2025 it wants 2025. A wanted year missing from
        // the list falls back to the last entry.
        const int wanted = today.month() <= 3 ? today.year() - 1 : today.year();
        const int found = l_year_->findData(wanted);
        l_year_->setCurrentIndex(found >= 0 ? found : l_year_->count() - 1);
    }
    show_year(l_year_->currentData().toInt());
    l_year_->setFocus();
}

void statement_window::show_year(int year) {
    // Starts as an empty report that carries only the year. If the source throws, this is what
    // gets shown, so report_.year still agrees with the chooser and later edits go to the right
    // year.
    year_report_run run;
    run.report.year = year;
    reach_source([&] {
        run = source_.report ? source_.report(year)
                             : run_year_report(rows_, year, source_.boxes_of, source_.marks_of,
                                               known_accounts_);
    });
    report_ = run.report;
    show_report();
    // Figures beyond what the sums can hold: the year is shown empty, and said so.
    if (run.beyond_range)
        show_warning(this, statement_caption(), statement_beyond_range_text(year));
}

// Fills every part of the window from report_, apart from the three dividend boxes, whose stored
// amounts are read from the source again. The carried boxes show the amounts the report worked
// with, which need not be what was typed.
void statement_window::show_report() {
    const year_report& r = report_;
    const QStringList captions = box_captions(r.year);
    for (int i = 0; i < box_count; ++i)
        box_labels_[static_cast<std::size_t>(i)]->setText(captions[i]);
    year_boxes typed;
    reach_source([&] { typed = source_.boxes_of(r.year); });
    const std::int64_t figures[] = {typed.dividends,
                                    typed.dividend_tax,
                                    typed.dividend_local_tax,
                                    r.inputs.carried_in.three_years_ago,
                                    r.inputs.carried_in.two_years_ago,
                                    r.inputs.carried_in.last_year};
    for (int i = 0; i < box_count; ++i) {
        QLineEdit* box = boxes_[static_cast<std::size_t>(i)];
        box->setText(wide_amount_text(figures[i]));
        // The journal works out what later years carry in.
        if (i >= first_carried_box) set_locked(box, !r.carried_typed);
    }
    show_switches();
    {
        // Ticking the mark for the newly shown year is not an edit: unblocked, the toggle would
        // run marks_edited in the middle of the refill.
        const QSignalBlocker keeping(l_filed_);
        l_filed_->setChecked(r.marks.filed);
    }
    l_filed_->setEnabled(static_cast<bool>(source_.set_marks));
    t_advice_->setText(advice_texts(r).join(QLatin1Char('\n')));
    t_carry_note_->setText(r.carried_from_filed ? QString() : not_carried_text(r.year));
    std::vector<QStringList> years = account_rows(r);
    for (QStringList& cells : years) cells = window_columns(cells);
    accounts_->setRowCount(static_cast<int>(years.size()));
    for (int row = 0; row < accounts_->rowCount(); ++row)
        for (int column = 0; column < accounts_->columnCount(); ++column) {
            // The table owns its items, and setItem deletes the one it replaces, so showing year
            // after year does not pile them up.
            auto* item = new QTableWidgetItem(years[static_cast<std::size_t>(row)][column]);
            item->setTextAlignment(Qt::AlignVCenter |
                                   (column < 2 ? Qt::AlignLeft : Qt::AlignRight));
            accounts_->setItem(row, column, item);
        }

    model_->show(r.sales);
    const std::vector<QStringList> carry = carry_rows(r);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            auto* item = new QTableWidgetItem(carry[static_cast<std::size_t>(row)][column]);
            item->setTextAlignment(Qt::AlignVCenter |
                                   (column == 0 ? Qt::AlignLeft : Qt::AlignRight));
            carry_->setItem(row, column, item);
        }
    }

    const std::vector<statement_line> lines = statement_lines(r);
    const int rows = static_cast<int>(lines.size());
    for (int row = 0; row < rows; ++row) {
        set_cell_text(lines_, row, 0, lines[static_cast<std::size_t>(row)].label);
        set_cell_text(lines_, row, 1, lines[static_cast<std::size_t>(row)].figure);
    }
    // Once every text is in, since a text set fits its whole column's font again.
    for (int row = 0; row < rows; ++row) {
        const statement_line& line = lines[static_cast<std::size_t>(row)];
        if (!line.heading && !line.total) continue;
        for (int column = 0; column < 2; ++column) {
            QTableWidgetItem* item = lines_->item(row, column);
            // An item without a font of its own would answer with a default QFont, so the table's
            // font is the base then. A font already fitted to the cell is kept and only made bold.
            QFont font = item->data(Qt::FontRole).isValid() ? item->font() : lines_->font();
            font.setBold(true);
            item->setFont(font);
        }
    }
    show_months(chart_, r.sales);
}

// Reads all six boxes on any edit, as they are stored together. One unreadable amount stops it
// before anything is stored, with that box selected for correction.
void statement_window::boxes_edited() {
    year_boxes typed;
    std::int64_t* fields[] = {&typed.dividends, &typed.dividend_tax, &typed.dividend_local_tax,
                              &typed.carried_3, &typed.carried_2,    &typed.carried_1};
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        const std::optional<std::int64_t> amount = box_amount(boxes_[i]);
        if (!amount) {
            show_warning(this, statement_caption(), statement_bad_box_text());
            select_for_correction(boxes_[i]);
            return;
        }
        *fields[i] = *amount;
    }
    const int year = report_.year;
    bool changed = false;
    reach_source([&] {
        const year_boxes kept = source_.boxes_of(year);
        // A later year's carried losses are the journal's own; what was typed for it stays.
        if (!report_.carried_typed) {
            typed.carried_3 = kept.carried_3;
            typed.carried_2 = kept.carried_2;
            typed.carried_1 = kept.carried_1;
        }
        // changed is set before the store, so that a store that throws still leads to show_year,
        // which puts the source's own values back in the boxes.
        changed = !same_boxes(typed, kept);
        if (changed) source_.set_boxes(year, typed);
    });
    if (changed) show_year(year);
}

// Deletes the old switches at once and builds a row for each withheld account in report_, so it
// must not run inside a signal sent by one of them; marks_edited waits for that reason. declare_
// is emptied first, leaving no pointers to deleted boxes.
void statement_window::show_switches() {
    for (const auto& [account, choice] : declare_) choice->disconnect(this);
    declare_.clear();
    auto* rows = static_cast<QGridLayout*>(switches_->layout());
    // takeAt hands over only the layout's item; the widget belongs to switches_ and would stay on
    // view unless deleted as well.
    while (QLayoutItem* item = rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    int row = 0;
    for (const statement_account& a : report_.accounts) {
        if (a.account.kind != account_kind::specified_withheld) continue;
        auto* caption = new QLabel(account_caption(a), switches_);
        auto* choice = new QComboBox(switches_);
        choice->setObjectName(QStringLiteral("l_declare_%1").arg(a.id));
        choice->addItems(declare_choices());
        // Index 1 stands for declared, and marks_edited reads it back the same way. The signal is
        // connected only after this, so setting the choice stores nothing.
        choice->setCurrentIndex(a.account.declared ? 1 : 0);
        choice->setEnabled(static_cast<bool>(source_.set_marks));
        rows->addWidget(caption, row, 0);
        rows->addWidget(choice, row, 1);
        ++row;
        declare_.emplace_back(a.id, choice);
        connect(choice, &QComboBox::currentIndexChanged, this, [this] { marks_edited(); });
    }
    if (row == 0) rows->addWidget(new QLabel(advice_texts(report_).front(), switches_), 0, 0, 1, 3);
}

// Collects the marks from the switches and adds the kept ones that have no switch this year. With
// switches for 3 (on) and 7 (off) and {5, 7} kept, the result is {3, 5}: 5 has no switch and
// stays, 7 was switched off and goes.
void statement_window::marks_edited() {
    if (!source_.set_marks) return;
    year_marks marks;
    marks.filed = l_filed_->isChecked();
    for (const auto& [account, choice] : declare_)
        if (choice->currentIndex() == 1) marks.declared.push_back(account);
    const int year = report_.year;
    bool changed = false;
    reach_source([&] {
        const year_marks kept = source_.marks_of ? source_.marks_of(year) : year_marks{};
        // Accounts without postings this year keep what was marked for them.
        for (const std::int64_t account : kept.declared) {
            const bool shown = std::any_of(declare_.begin(), declare_.end(),
                                           [&](const auto& d) { return d.first == account; });
            if (!shown) marks.declared.push_back(account);
        }
        // Kept accounts were appended behind the shown ones; sorting keeps a mere difference of
        // order from counting as a change.
        std::sort(marks.declared.begin(), marks.declared.end());
        changed = !same_marks(marks, kept);
        if (changed) source_.set_marks(year, marks);
    });
    // The switches are made again: the one that sent this goes later, not now.
    if (changed)
        QTimer::singleShot(0, this, [this, year] {
            // By the time this runs the user may have chosen another year, which must not be
            // replaced by the edited one. With the window as context, the call is dropped if the
            // window is gone.
            if (report_.year == year) show_year(year);
        });
}

// Proposes a name such as 年間損益_2025.csv in the source's folder. An empty path means the user
// cancelled and ends it silently; otherwise the text write returns decides between the warning and
// the notice of success.
void statement_window::save_as(const QString& suffix,
                               const std::function<QString(const QString& path)>& write) {
    const QString name = QStringLiteral("年間損益_%1.%2").arg(report_.year).arg(suffix);
    const QString path = ask_save_path(this, statement_caption(), source_.folder, name, suffix);
    if (path.isEmpty()) return;
    const QString failure = write(path);
    if (!failure.isEmpty()) {
        show_warning(this, statement_caption(), statement_save_failed_text(path, failure));
        return;
    }
    show_information(this, statement_caption(), statement_saved_text(path));
}

void statement_window::export_csv() {
    save_as(QStringLiteral("csv"), [this](const QString& path) -> QString {
        // The sales, then the statement's lines as the PDF has them.
        const std::string bytes =
            sales_csv(report_.sales) + statement_csv_lines(report_).toUtf8().toStdString();
        // Whole or not at all: an existing file is replaced only once the new one is written.
        QSaveFile file(path);
        // The steps run in order and stop at the first failure. Fewer bytes taken than given
        // counts as one, so commit is reached only with the whole text written.
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
                static_cast<qint64>(bytes.size()) ||
            !file.commit())
            return file.errorString();
        return {};
    });
}

void statement_window::export_pdf() {
    save_as(QStringLiteral("pdf"),
            [this](const QString& path) { return write_statement_pdf(path, report_); });
}

void statement_window::print() {
    // Page size and document name are set before the dialog, which works on this same printer, so
    // the user's choices there are what paint_statement then draws with.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(statement_title(report_.year));
    if (!ask_printer(this, printer)) return;
    if (!paint_statement(printer, report_))
        show_warning(this, statement_caption(), statement_print_failed_text());
}

} // namespace torumea
