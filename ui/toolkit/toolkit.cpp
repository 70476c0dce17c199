#include "ui/toolkit/toolkit.h"

#include "ui/toolkit/desktop_manners.h"

#include "core/ledger/ledger_paths.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace torumea {

namespace {

constexpr double twips_per_inch = 1440.0;
constexpr int font_points = 9;
constexpr int grid_row_twips = 240;
// What a line edit keeps clear on each side of its text.
constexpr int line_edit_margin = 2;

Qt::Alignment alignment_of(int code) {
    return code == 7 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter;
}

} // namespace

int twips_to_px(int twips) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    return static_cast<int>(std::lround(twips * dpi / twips_per_inch));
}

void place(QWidget* widget, twips_rect r) {
    widget->setGeometry(twips_to_px(r.left), twips_to_px(r.top), twips_to_px(r.width),
                        twips_to_px(r.height));
}

namespace {

struct program_families {
    QStringList families;
    bool installed; // one of them is, and it holds every glyph the windows show
};

// The Japanese fonts in order of preference, each by every name fontconfig gives it: the font
// list names a font in the language of the locale where the font has such a name ("IPA Pゴシック"
// under ja_JP), else in English.
const std::vector<QStringList>& wanted_fonts() {
    static const std::vector<QStringList> fonts{
        {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic")},
        {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック")},
        {QStringLiteral("Noto Sans CJK JP")},
    };
    return fonts;
}

// The first wanted font installed, by the name the font list gives it: asking for families a
// desktop lacks makes every text layout search fontconfig's fallbacks, which is slow.
const program_families& installed_families() {
    static const program_families found = [] {
        // The plain list: hasFamily() would resolve every missing name through fontconfig.
        const QStringList installed = QFontDatabase::families();
        for (const QStringList& names : wanted_fonts())
            for (const QString& name : names)
                if (installed.contains(name)) return program_families{{name}, true};
        return program_families{{wanted_fonts().back().front()}, false};
    }();
    return found;
}

} // namespace

QFont program_font(bool bold) {
    const program_families& found = installed_families();
    QFont font;
    font.setFamilies(found.families);
    font.setPointSize(font_points);
    font.setBold(bold);
    // A Japanese font of our own covers every text, so no fallback fonts need gathering;
    // without one, whatever the desktop has may fill in.
    if (found.installed) font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

Qt::WindowFlags fixed_window_flags(Qt::WindowFlags kind) {
    return kind | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
}

fixed_dialog::fixed_dialog(const char* name, const QString& caption, int width_twips,
                           int height_twips, QWidget* parent)
    : QDialog(parent, fixed_window_flags(Qt::Dialog)) {
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
    setFixedSize(twips_to_px(width_twips), twips_to_px(height_twips));
    setModal(true);
}

void fixed_dialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Escape is the cancel button's, as a click on it; a window without one ignores it.
        event->accept();
        auto* cancel = findChild<QPushButton*>(QStringLiteral("k_cancel"));
        if (cancel && cancel->isEnabled() && cancel->isVisible()) cancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

namespace {

// A button's shortcut (Alt+X) clicks at once, as the mouse does, rather than after the pressed
// look's 100 ms: a posting made by its shortcut is in the record before whatever comes next,
// a signal that ends the program included.
class click_at_once : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Shortcut) return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || static_cast<QShortcutEvent*>(event)->isAmbiguous() || !button->isEnabled())
            return false;
        if (button->focusPolicy() != Qt::NoFocus) button->setFocus(Qt::ShortcutFocusReason);
        button->click();
        return true;
    }
};

} // namespace

QPushButton* make_button(QWidget* parent, const char* name, const QString& caption, twips_rect r,
                         const QString& tool_tip) {
    auto* button = new QPushButton(caption, parent);
    button->installEventFilter(new click_at_once(button));
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    button->setDefault(false);
    if (!tool_tip.isEmpty()) button->setToolTip(tool_tip);
    place(button, r);
    return button;
}

QPushButton* make_layout_button(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

QVBoxLayout* lay_out_form(QWidget* window, QFormLayout* form, QPushButton* ok,
                          QPushButton* cancel) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(window);
    layout->addLayout(form);
    layout->addLayout(buttons);
    return layout;
}

QLabel* make_label(QWidget* parent, const QString& text, twips_rect r) {
    auto* label = new QLabel(text, parent);
    place(label, r);
    return label;
}

QGroupBox* make_frame(QWidget* parent, const QString& caption, twips_rect r) {
    auto* frame = new QGroupBox(caption, parent);
    place(frame, r);
    return frame;
}

QLineEdit* make_text_box(QWidget* parent, const char* name, twips_rect r, Qt::Alignment alignment) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAlignment(alignment);
    place(box, r);
    show_start_of_set_texts(box);
    return box;
}

namespace {

// The font condensed just enough for the text to take no more than room; the font itself
// when the text fits. Cut to "…" or clipped, a figure would read as another number.
QFont condensed_to_fit(QFont font, const QString& text, qreal room) {
    font.setStretch(QFont::AnyStretch);
    const qreal width = QFontMetricsF(font).horizontalAdvance(text);
    if (width <= room) return font;
    for (int stretch = static_cast<int>(100 * std::max(room, 1.0) / width); stretch > 1;
         --stretch) {
        font.setStretch(stretch);
        if (QFontMetricsF(font).horizontalAdvance(text) <= room) break;
    }
    return font;
}

// The room a combo box's edit field gives its text: the field, less the margins a line edit
// keeps and the cursor's pixel at the end. Taken from the combo box, so it holds before the
// field is first laid out.
qreal edit_room(const QComboBox* combo, const QFont& font) {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxEditField, combo);
    const QMargins text = combo->lineEdit()->textMargins();
    const QFontMetricsF metrics(font);
    return field.width() - text.left() - text.right() - 2 * line_edit_margin - 1 -
           std::max(0.0, -metrics.minRightBearing());
}

// The edit field's font condensed until its text fits whole: the balance box must never
// lose a figure's minus sign.
void fit_edit_text(QComboBox* combo) {
    QLineEdit* field = combo->lineEdit();
    const QFont font =
        condensed_to_fit(field->font(), field->text(), edit_room(combo, field->font()));
    if (font.stretch() != field->font().stretch()) field->setFont(font);
}

} // namespace

QComboBox* make_combo_box(QWidget* parent, const char* name, twips_rect r) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // A typed "10" must stay 10, not be completed to a list entry such as "100".
    combo->setCompleter(nullptr);
    place(combo, r);
    show_start_of_set_texts(combo->lineEdit());
    QObject::connect(combo->lineEdit(), &QLineEdit::textChanged, combo,
                     [combo] { fit_edit_text(combo); });
    return combo;
}

QTableView* make_row_view(QWidget* parent, const char* name, QAbstractItemModel* model) {
    auto* view = new QTableView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(parent->fontMetrics().height() + 6);
    view->horizontalHeader()->setHighlightSections(false);
    return view;
}

namespace {

// An option group is one Tab stop, its selected option; none while no option is selected, so
// that no key selects one the user did not aim at. Qt would make whichever option first gets
// the focus the group's stop, selected or not, where a Space selects it.
void set_tab_stop(QButtonGroup* group) {
    const QAbstractButton* stop = group->checkedButton();
    for (QAbstractButton* option : group->buttons())
        option->setFocusPolicy(option == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

} // namespace

QButtonGroup* make_option_group(QWidget* owner, const char* name,
                                const std::vector<option_button>& options) {
    auto* group = new QButtonGroup(owner);
    group->setObjectName(QString::fromLatin1(name));
    for (std::size_t i = 0; i < options.size(); ++i) {
        auto* radio = new QRadioButton(options[i].caption, options[i].parent);
        radio->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(name)).arg(i));
        place(radio, options[i].rect);
        group->addButton(radio, static_cast<int>(i));
    }
    // Whatever selects an option, by code, click or key, makes it the Tab stop.
    QObject::connect(group, &QButtonGroup::idToggled, group, [group] { set_tab_stop(group); });
    set_tab_stop(group);
    return group;
}

void select_option(QButtonGroup* group, int index) {
    if (QAbstractButton* button = group->button(index)) {
        button->setChecked(true);
        return;
    }
    // No such option: clear the group, which an exclusive group does not allow by itself.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons()) button->setChecked(false);
    group->setExclusive(true);
}

bool option_selected(QButtonGroup* group, int index) {
    const QAbstractButton* button = group->button(index);
    return button && button->isChecked();
}

void on_option_click(QButtonGroup* group, std::function<void(int)> handler) {
    QObject::connect(group, &QButtonGroup::idToggled, group,
                     [handler = std::move(handler)](int id, bool checked) {
                         if (checked) handler(id);
                     });
}

QWidget* option_widget(QButtonGroup* group, int index) {
    return group->button(index);
}

void select_for_correction(QLineEdit* box) {
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}

void focus_selected_option(QButtonGroup* group) {
    if (QWidget* selected = group->checkedButton()) selected->setFocus();
}

void set_locked(QLineEdit* box, bool locked) {
    box->setReadOnly(locked);
    QPalette palette = box->palette();
    const QPalette system = QApplication::palette(box);
    palette.setColor(QPalette::Base, system.color(locked ? QPalette::Button : QPalette::Base));
    box->setPalette(palette);
}

bool is_locked(const QLineEdit* box) {
    return box->isReadOnly();
}

void set_list_entry(QComboBox* combo, int index, const QString& text) {
    if (index < combo->count())
        combo->setItemText(index, text);
    else
        combo->addItem(text);
}

void select_entry(QComboBox* combo, int index) {
    combo->setCurrentIndex(index);
    // Selecting the entry that is already current would keep a typed text.
    combo->setEditText(combo->itemText(index));
}

QTableWidget* make_grid(QWidget* parent, const char* name, int rows, twips_rect r) {
    auto* grid = new QTableWidget(rows, 2, parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setFont(program_font());
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on to the next control, as everywhere else, instead of walking the cells.
    grid->setTabKeyNavigation(false);
    const QPalette palette = grid->palette();
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < 2; ++column) {
            auto* item = new QTableWidgetItem;
            if (column == 0) {
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(palette.button());
                item->setForeground(palette.buttonText());
            }
            grid->setItem(row, column, item);
        }
    }
    place(grid, r);
    // Rows of 240 twips, lower where the grid is laid out smaller: Qt's taller default rows
    // would hide the last ones.
    grid->verticalHeader()->setMinimumSectionSize(0);
    grid->verticalHeader()->setDefaultSectionSize(
        std::min(twips_to_px(grid_row_twips), grid->contentsRect().height() / rows));
    return grid;
}

namespace {

// The width a cell's text may take: the cell, less its grid line and the text margins the style
// keeps on each side.
qreal text_room(const QTableWidget* grid, const QTableWidgetItem* item) {
    const int grid_line = grid->showGrid() ? 1 : 0;
    QStyleOptionViewItem option;
    option.initFrom(grid);
    option.rect = QRect(0, 0, grid->columnWidth(item->column()) - grid_line,
                        grid->rowHeight(item->row()) - grid_line);
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = item->text();
    const QStyle* style = grid->style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    return style->subElementRect(QStyle::SE_ItemViewItemText, &option, grid).width() - 2 * margin;
}

// One condensing for a whole column, the one its widest text needs, so that the figures of a
// column share one width.
void fit_column(const QTableWidget* grid, int column) {
    const QTableWidgetItem* widest = nullptr;
    qreal widest_width = -1;
    const QFontMetricsF metrics(grid->font());
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QTableWidgetItem* item = grid->item(row, column);
        if (const qreal width = metrics.horizontalAdvance(item->text()); width > widest_width) {
            widest = item;
            widest_width = width;
        }
    }
    if (!widest) return;
    const QFont font = condensed_to_fit(grid->font(), widest->text(), text_room(grid, widest));
    const bool condensed = font.stretch() != QFont::AnyStretch;
    for (int row = 0; row < grid->rowCount(); ++row) {
        QTableWidgetItem* item = grid->item(row, column);
        if (condensed)
            item->setFont(font);
        else
            item->setData(Qt::FontRole, {});
    }
}

} // namespace

void set_cell_text(QTableWidget* grid, int row, int column, const QString& text) {
    QTableWidgetItem* item = grid->item(row, column);
    item->setText(text);
    fit_column(grid, column);
}

QString cell_text(const QTableWidget* grid, int row, int column) {
    return grid->item(row, column)->text();
}

void set_column_width(QTableWidget* grid, int column, int twips) {
    grid->setColumnWidth(column, twips_to_px(twips));
    fit_column(grid, column);
}

void set_column_alignment(QTableWidget* grid, int column, int code) {
    for (int row = 0; row < grid->rowCount(); ++row)
        grid->item(row, column)->setTextAlignment(alignment_of(code));
}

void make_first_cell_current(QTableWidget* grid) {
    grid->setCurrentCell(0, 0);
}

void set_current_cell_alignment(QTableWidget* grid, int code) {
    if (QTableWidgetItem* item = grid->currentItem()) item->setTextAlignment(alignment_of(code));
}

namespace {

void show_message(QMessageBox::Icon icon, QWidget* parent, const QString& title,
                  const QString& text) {
    QMessageBox box(icon, title,
                    QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                    QMessageBox::Ok, parent);
    box.exec();
}

} // namespace

void show_information(QWidget* parent, const QString& title, const QString& text) {
    show_message(QMessageBox::Information, parent, title, text);
}

void show_warning(QWidget* parent, const QString& title, const QString& text) {
    show_message(QMessageBox::Warning, parent, title, text);
}

bool ask_yes_no(QWidget* parent, const char* name, const QString& title, const QString& text,
                const QString& yes_caption, const QString& no_caption, bool warning) {
    QMessageBox box(warning ? QMessageBox::Warning : QMessageBox::Question, title, text,
                    QMessageBox::NoButton, parent);
    box.setObjectName(QString::fromLatin1(name));
    QPushButton* yes = box.addButton(yes_caption, QMessageBox::YesRole);
    yes->setObjectName(QStringLiteral("yes"));
    QPushButton* no = box.addButton(no_caption, QMessageBox::NoRole);
    no->setObjectName(QStringLiteral("no"));
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

void close_modal_widgets() {
    // Each one closed makes the one below it the active modal widget.
    QWidget* closed = nullptr;
    for (QWidget* modal = QApplication::activeModalWidget(); modal && modal != closed;
         modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        if (modal->isVisible()) modal->hide();
        closed = modal;
    }
}

QString program_folder() {
    return QCoreApplication::applicationDirPath();
}

void open_document(const QString& path) {
    if (!QFileInfo::exists(path)) return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void set_focus_order(const std::vector<QWidget*>& widgets) {
    for (std::size_t i = 1; i < widgets.size(); ++i)
        QWidget::setTabOrder(widgets[i - 1], widgets[i]);
}

void set_up_table(QTableView* table, const char* name, twips_rect r) {
    table->setObjectName(QString::fromLatin1(name));
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setTabKeyNavigation(false);
    table->setWordWrap(false);
    table->setFont(program_font());
    table->horizontalHeader()->setFont(program_font());
    table->verticalHeader()->setMinimumSectionSize(0);
    table->verticalHeader()->setDefaultSectionSize(twips_to_px(grid_row_twips));
    place(table, r);
}

namespace {

// A file's type told by its name alone. The toolkit's own provider reads each file's first bytes
// to tell its type, and a file this process opens and closes loses every lock the process holds
// on it: the journal's locks would go with a look into the ledger's folder.
class types_by_name : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override {
        if (!info.isFile()) return QFileIconProvider::type(info);
        return QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension).comment();
    }
};

} // namespace

QString ask_save_path(QWidget* parent, const QString& title, const std::filesystem::path& folder,
                      const QString& suggested_name, const QString& suffix) {
    types_by_name types;
    // The toolkit's own dialog, so it looks and answers alike on every desktop.
    QFileDialog dialog(parent, title, QString::fromStdString(folder.string()),
                       QStringLiteral("%1 (*.%2)").arg(suffix.toUpper(), suffix));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&types);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(suggested_name);
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
        const QString chosen = dialog.selectedFiles().constFirst();
        if (!is_programs_own_file(QFile::encodeName(chosen).toStdString(), folder)) return chosen;
        // Writing over the ledger or the journal would lose them: asked again.
        show_warning(&dialog, title,
                     QStringLiteral("%1 はトルメアの台帳・取引履歴のファイルです。\n"
                                    "別の名前を選んでください。")
                         .arg(QFileInfo(chosen).fileName()));
    }
}

} // namespace torumea
