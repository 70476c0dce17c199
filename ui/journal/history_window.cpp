/*
 * Builds the dialog that lists the journal under a year and a security filter, and runs correct,
 * delete and CSV export from it. Each filter change, and each action that reports success, goes
 * through apply_filter, which reads the list again and then sets the buttons. chosen_posting alone
 * decides which row may be corrected or deleted; the buttons, the double click and act all ask it.
 */
#include "ui/journal/history_window.h"

#include "ui/journal/history_model.h"
#include "ui/texts/captions.h"
#include "ui/texts/journal_texts.h"
#include "ui/texts/messages.h"
#include "ui/toolkit/toolkit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace torumea {

namespace {

constexpr int window_width = 12600; // twips; the view scrolls across
constexpr int window_height = 6600;

const QString caption = QStringLiteral("取引履歴");
const QString csv_name = QStringLiteral("取引履歴.csv");
const QString correct_caption = QStringLiteral("訂正(&C)...");
const QString delete_caption = QStringLiteral("削除(&D)...");

QComboBox* make_filter(QWidget* parent, const char* name) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return combo;
}

} // namespace

history_window::history_window(QWidget* parent, const journal& book,
                               std::filesystem::path csv_folder, history_actions actions)
    : QDialog(parent), book_(book), csv_folder_(std::move(csv_folder)),
      actions_(std::move(actions)) {
    setObjectName(QStringLiteral("history"));
    setWindowTitle(caption);
    resize(twips_to_px(window_width), twips_to_px(window_height));

    l_year_ = make_filter(this, "l_year");
    // Carries no data, which apply_filter reads as no limit on the year.
    l_year_->addItem(QStringLiteral("すべての年"));
    // The newest year comes first: a range of 2022 to 2024 is offered as 2024, 2023, 2022. Without
    // a range only the item for all years is there.
    if (const auto years = book_.year_range())
        for (int year = years->second; year >= years->first; --year)
            l_year_->addItem(QStringLiteral("%1年").arg(year), year);
    l_code_ = make_filter(this, "l_code");
    l_code_->addItem(QStringLiteral("すべての銘柄"));
    for (const security_facts& security : book_.securities())
        l_code_->addItem(QString::fromStdString(security.code + (security.name.empty() ? "" : " ") +
                                                security.name),
                         QString::fromStdString(security.code));
    // Without its action a button is never made and its pointer stays null, so each later use
    // tests it.
    if (actions_.correct) k_correct_ = make_layout_button(this, "k_correct", correct_caption);
    if (actions_.remove) k_delete_ = make_layout_button(this, "k_delete", delete_caption);
    QPushButton* k_export_csv = make_layout_button(this, "k_export_csv", captions::save_csv());
    QPushButton* k_close = make_layout_button(
        this, "k_close", actions_.correct ? captions::close_beside_correct() : captions::close());

    model_ = new history_model(book_, this);
    // Told once the view has done asking for rows, not in the middle of its asking.
    model_->on_read_failure([this](const journal_error& error) {
        // The error is copied, because the reference is gone by the time the timer fires. Having
        // the window as the timer's context drops the call if the window is destroyed first.
        QTimer::singleShot(0, this, [this, error] {
            show_warning(this, caption, history_read_failed_text(error));
        });
    });
    // The selection model goes with the model now set on the view; setting another model later
    // would replace it and leave the connection below behind.
    view_ = make_row_view(this, "history_view", model_);
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { follow_selection(); });

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("年:"), this));
    filters->addWidget(l_year_);
    filters->addSpacing(twips_to_px(240));
    filters->addWidget(new QLabel(QStringLiteral("銘柄:"), this));
    filters->addWidget(l_code_);
    filters->addStretch();
    if (k_correct_) filters->addWidget(k_correct_);
    if (k_delete_) filters->addWidget(k_delete_);
    filters->addWidget(k_export_csv);
    filters->addWidget(k_close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(view_);

    // Connected only after both boxes are filled, since adding the first item already changes the
    // current index and would call apply_filter before the list is ready.
    connect(l_year_, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { apply_filter(); });
    connect(l_code_, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { apply_filter(); });
    connect(k_export_csv, &QPushButton::clicked, this, [this] { export_csv(); });
    if (k_correct_)
        connect(k_correct_, &QPushButton::clicked, this, [this] { act(actions_.correct); });
    if (k_delete_)
        connect(k_delete_, &QPushButton::clicked, this, [this] { act(actions_.remove); });
    connect(view_, &QTableView::doubleClicked, this, [this] {
        // Does nothing on a row that cannot be corrected, or when correcting is not offered.
        if (actions_.correct && chosen_posting()) act(actions_.correct);
    });
    connect(k_close, &QPushButton::clicked, this, [this] { accept(); });
    // Comes last, as it uses the filter boxes, the model, the view and the buttons.
    apply_filter();
}

void history_window::apply_filter() {
    journal_filter filter;
    if (l_year_->currentData().isValid()) filter.year = l_year_->currentData().toInt();
    filter.code = l_code_->currentData().toString().toStdString();
    model_->set_filter(std::move(filter));
    // The first page is fetched at once so that the column widths below are measured on real rows.
    // Later pages do not change the widths.
    if (model_->canFetchMore({})) model_->fetchMore({});
    view_->resizeColumnsToContents();
    // A model reset clears the current row without a signal, so the buttons have to be set by
    // hand.
    follow_selection();
}

// Returns a pointer into the model's rows, good only until the list is read again or grows.
const journal_row* history_window::chosen_posting() const {
    const QModelIndex current = view_->currentIndex();
    if (!current.isValid()) return nullptr;
    const history_entry* entry = model_->entry_at(current.row());
    if (!entry || entry->undone || entry->taken_back != history_entry::none ||
        !correctable(entry->row.kind))
        return nullptr;
    return &entry->row;
}

void history_window::follow_selection() {
    const bool chosen = chosen_posting() != nullptr;
    if (k_correct_) k_correct_->setEnabled(chosen);
    if (k_delete_) k_delete_->setEnabled(chosen);
}

void history_window::act(const std::function<bool(QWidget*, const journal_row&)>& action) {
    const journal_row* chosen = chosen_posting();
    if (!chosen) return;
    const journal_row row = *chosen; // the model is read again once it is done
    // When the action was not done, the list, the scroll position and the selection are left as
    // they are.
    if (action(this, row)) apply_filter();
}

void history_window::export_csv() {
    const QString path = ask_save_path(this, QStringLiteral("CSVファイルに保存"), csv_folder_,
                                       csv_name, QStringLiteral("csv"));
    if (path.isEmpty()) return;
    QByteArray bytes;
    try {
        // Takes the filter from the model, so the file holds the rows of the list on show,
        // including those not yet fetched.
        bytes = history_csv(book_, model_->filter());
    } catch (const journal_error& error) {
        show_warning(this, caption, csv_failed_text(path, journal_error_text(error)));
        return;
    }
    // Whole or not at all: an existing file is replaced only once the new one is written.
    QSaveFile file(path);
    // The tests run in order and stop at the first failure. Without a commit, QSaveFile discards
    // what was written and leaves the existing file alone.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        show_warning(this, caption, csv_failed_text(path, file.errorString()));
}

void run_history_dialog(QWidget* parent, const journal& book,
                        const std::filesystem::path& csv_folder, const history_actions& actions) {
    try {
        // Lives until exec returns, so the journal it refers to has to last only that long.
        history_window window(parent, book, csv_folder, actions);
        window.exec();
    } catch (const journal_error& error) {
        // The years and securities of the filters could not be read: no window to show.
        show_warning(parent, caption, history_read_failed_text(error));
    }
}

} // namespace torumea
