// The thin layer the windows stand on: twips geometry, fixed windows, option groups, locked
// text boxes, list boxes, the cell grid, message boxes and desktop services.
#pragma once

#include <QDialog>
#include <QString>

#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

class QAbstractItemModel;
class QButtonGroup;
class QComboBox;
class QFont;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;
class QVBoxLayout;
class QWidget;

namespace torumea {

// A control's place in twips (1/1440 inch), relative to its parent.
struct twips_rect {
    int left, top, width, height;
};

// Pixels for twips at the primary screen's logical DPI, rounded.
int twips_to_px(int twips);
void place(QWidget*, twips_rect);

// "ＭＳ Ｐゴシック" first, then the stand-ins a Linux desktop has.
QFont program_font(bool bold = false);

// Window flags of every window: fixed single border, title, close box, no minimize or
// maximize button.
Qt::WindowFlags fixed_window_flags(Qt::WindowFlags kind);

// A modal dialog of fixed client size. It has no default button: Enter does nothing of its
// own. Escape presses its cancel button (k_cancel), where it has one.
class fixed_dialog : public QDialog {
public:
    fixed_dialog(const char* name, const QString& caption, int width_twips, int height_twips,
                 QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent*) override;
};

// Builds a dialog, prepares it and shows it modally; true when it closed by accepting.
template <class Dialog, class... Args> bool show_prepared(Args&&... args) {
    Dialog dialog(std::forward<Args>(args)...);
    dialog.prepare();
    return dialog.exec() == QDialog::Accepted;
}

QPushButton* make_button(QWidget* parent, const char* name, const QString& caption, twips_rect,
                         const QString& tool_tip = {});
// A button that a layout places, for the windows that size themselves to their rows.
QPushButton* make_layout_button(QWidget* parent, const char* name, const QString& caption);
// A form window's layout: the form's rows, then its two buttons at the right below them.
QVBoxLayout* lay_out_form(QWidget* window, QFormLayout* form, QPushButton* ok, QPushButton* cancel);
QLabel* make_label(QWidget* parent, const QString& text, twips_rect);
// A frame; an empty caption draws it without one.
QGroupBox* make_frame(QWidget* parent, const QString& caption, twips_rect);
QLineEdit* make_text_box(QWidget* parent, const char* name, twips_rect,
                         Qt::Alignment alignment = Qt::AlignCenter);
// Editable drop-down; its list is empty when made.
QComboBox* make_combo_box(QWidget* parent, const char* name, twips_rect);
// A read-only view of a model's rows, whole rows selected, each one line of the font's height
// (so the view never measures rows a model has not fetched), no row numbers.
QTableView* make_row_view(QWidget* parent, const char* name, QAbstractItemModel*);

// Option group: radio buttons named <name>_<i> with id i.
struct option_button {
    QWidget* parent;
    QString caption;
    twips_rect rect;
};
QButtonGroup* make_option_group(QWidget* owner, const char* name,
                                const std::vector<option_button>& options);
// Selects option i; an index without an option leaves none selected.
void select_option(QButtonGroup*, int index);
bool option_selected(QButtonGroup*, int index);
// Called with the index whenever an option becomes selected, by the user or by code.
void on_option_click(QButtonGroup*, std::function<void(int)>);
// The radio button of option i, for the focus order.
QWidget* option_widget(QButtonGroup*, int index);
// The group's one Tab stop is its selected option (none while no option is); this gives that
// option the focus.
void focus_selected_option(QButtonGroup*);

// Puts the focus on a box whose text needs correcting, with all of it selected.
void select_for_correction(QLineEdit*);

// Locked: read-only with the button-face background; else editable with the window one.
void set_locked(QLineEdit*, bool locked);
bool is_locked(const QLineEdit*);

// Writes list entry i (adding it when the list is shorter) and selects an entry, which
// copies it into the edit field.
void set_list_entry(QComboBox*, int index, const QString& text);
void select_entry(QComboBox*, int index);

// Cell grid: rows x 2 columns, column 0 fixed in the button-face colours.
QTableWidget* make_grid(QWidget* parent, const char* name, int rows, twips_rect);
void set_cell_text(QTableWidget*, int row, int column, const QString& text);
QString cell_text(const QTableWidget*, int row, int column);
void set_column_width(QTableWidget*, int column, int twips);
// Codes 4 (centred) and 7 (right), both vertically centred.
void set_column_alignment(QTableWidget*, int column, int code);
void make_first_cell_current(QTableWidget*);
void set_current_cell_alignment(QTableWidget*, int code);

// Information or warning icon, one OK button; CR LF in text breaks the line.
void show_information(QWidget* parent, const QString& title, const QString& text);
void show_warning(QWidget* parent, const QString& title, const QString& text);

// A question with two answers, yes the default for Enter and no for Escape and the close box;
// the buttons are named "yes" and "no". True when yes was pressed.
bool ask_yes_no(QWidget* parent, const char* name, const QString& title, const QString& text,
                const QString& yes_caption, const QString& no_caption, bool warning = false);

// Closes every modal dialog and message box that is open, the innermost first.
void close_modal_widgets();

// The folder that holds the program.
QString program_folder();
// Opens a document with the desktop's handler for its type; nothing happens when it is
// missing.
void open_document(const QString& path);

// Sets the focus order through the widgets given, in order.
void set_focus_order(const std::vector<QWidget*>& widgets);

// A table of rows that come and go: column headers, no row numbers, read-only, whole rows
// selected, Tab moving on to the next control.
void set_up_table(QTableView*, const char* name, twips_rect);

// Asks where to save a file of a type ("csv", "pdf"), in the toolkit's own dialog, starting in
// folder (the ledger's) with a name suggested; the path, or empty when cancelled. A name of the
// program's own files there (is_programs_own_file) is refused and asked again.
QString ask_save_path(QWidget* parent, const QString& title, const std::filesystem::path& folder,
                      const QString& suggested_name, const QString& suffix);

} // namespace torumea
