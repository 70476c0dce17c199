/*
 * Lets the user pick a broker's trade file, shows what would become of its rows, and writes the
 * accepted ones to the journal. preview() reads the file, takes the known accounts, maps the
 * file's account marks and builds the plan, in that order, because each step uses the result of
 * the one before. show_plan() then fills the table and decides whether the import button is
 * enabled. Nothing is recorded until write(), which first creates the planned accounts that rows
 * need, swaps their provisional negative ids for real ones, and then posts the rows in a single
 * call.
 */
#include "ui/journal/import_window.h"

#include "core/import/account_marks.h"
#include "core/import/import_texts.h"
#include "core/record/journal_fault.h"
#include "ui/texts/captions.h"
#include "ui/texts/journal_texts.h"
#include "ui/texts/messages.h"
#include "ui/toolkit/toolkit.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace torumea {

namespace {

constexpr int window_width = 13800; // twips; the view scrolls across
constexpr int window_height = 6600;

const QString caption = QStringLiteral("取り込み");

// A string_view need not end in a null character, so its length is passed along with its pointer.
QString text_of(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString date_cell(const std::optional<std::chrono::year_month_day>& date) {
    return date ? date_text(*date) : QString();
}

// The return after the switch covers a value outside the four outcomes and gives an empty cell.
QString outcome_text(import_line::outcome what) {
    switch (what) {
    case import_line::outcome::taken:
        return QStringLiteral("取り込む");
    case import_line::outcome::recorded:
        return QStringLiteral("取り込み済み");
    case import_line::outcome::skipped:
        return QStringLiteral("取り込まない");
    case import_line::outcome::broken:
        return QStringLiteral("読めない行");
    }
    return {};
}

// Column positions count from 0 in the order of headers(), and show_plan() builds its cells in
// that same order. A column added or moved in one must be changed in the other and in these two
// constants.
constexpr int reason_column = 2;
constexpr int first_figure_column = 8; // 株数, 単価, 手数料, 受渡金額
constexpr int reason_width_chars = 14;

// A price in sen as the file gave it: whole yen with separators, or with its two decimals.
QString price_text(std::int64_t sen) {
    // Splits the price into yen and sen: 123405 sen gives 1234 yen and a remainder of 5.
    const QString yen = wide_amount_text(sen / 100);
    if (sen % 100 == 0) return yen;
    // The remainder is padded to two digits, so 5 sen reads ".05" and not ".5".
    return yen + QStringLiteral(".%1").arg(sen % 100, 2, 10, QLatin1Char('0'));
}

// Built on the first call and shared afterwards. Its size also sets the table's column count in
// the constructor, so the twelve names and the column count can't drift apart.
const QStringList& headers() {
    static const QStringList all{
        QStringLiteral("行"),     QStringLiteral("結果"),   QStringLiteral("理由"),
        QStringLiteral("口座"),   QStringLiteral("約定日"), QStringLiteral("コード"),
        QStringLiteral("銘柄名"), QStringLiteral("売買"),   QStringLiteral("株数"),
        QStringLiteral("単価"),   QStringLiteral("手数料"), QStringLiteral("受渡金額")};
    return all;
}

} // namespace

import_window::import_window(QWidget* parent, import_owner owner, std::filesystem::path folder)
    : QDialog(parent), owner_(std::move(owner)), folder_(std::move(folder)) {
    setObjectName(QStringLiteral("import"));
    setWindowTitle(caption);
    resize(twips_to_px(window_width), twips_to_px(window_height));

    QPushButton* k_choose =
        make_layout_button(this, "k_choose", QStringLiteral("ファイルを選ぶ(&F)..."));
    k_import_ = make_layout_button(this, "k_import", QStringLiteral("取り込む(&I)"));
    // Stays disabled until show_plan() finds a plan that can be written.
    k_import_->setEnabled(false);
    QPushButton* k_close = make_layout_button(this, "k_close", captions::close());
    t_summary_ = new QLabel(QStringLiteral("証券会社の取引履歴（CSV）を選んでください。"), this);
    t_summary_->setObjectName(QStringLiteral("t_summary"));
    t_summary_->setWordWrap(true);
    view_ = new QTableWidget(0, static_cast<int>(headers().size()), this);
    view_->setObjectName(QStringLiteral("import_view"));
    view_->setHorizontalHeaderLabels(headers());
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setWordWrap(false);
    view_->verticalHeader()->hide();
    // Rows get one fixed height taken from the font, so their contents have no say in it; wrapping
    // is off for the same reason, and a long text is cut within its row.
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(k_choose);
    // The stretch of 1 gives the summary the spare width, which it needs for a refusal text that
    // may wrap.
    buttons->addWidget(t_summary_, 1);
    buttons->addWidget(k_import_);
    buttons->addWidget(k_close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(view_);

    connect(k_choose, &QPushButton::clicked, this, [this] { choose(); });
    connect(k_import_, &QPushButton::clicked, this, [this] { write(); });
    connect(k_close, &QPushButton::clicked, this, [this] { reject(); });
}

void import_window::choose() {
    QFileDialog dialog(this, QStringLiteral("取り込むファイル"),
                       QString::fromStdString(folder_.string()),
                       QStringLiteral("CSV (*.csv *.CSV);;すべてのファイル (*)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // A cancelled dialog leaves the present preview as it is, since preview() is what clears the
    // old state.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    // encodeName turns the Qt string into the bytes the file system uses for names, which the path
    // is then built from.
    preview(QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString());
}

bool import_window::preview(const std::filesystem::path& file) {
    // The previous file, plan and table go before the new file is read. If reading fails, file_ is
    // still empty and the button disabled, so write() can't post rows left from an earlier file.
    file_.reset();
    plan_ = {};
    k_import_->setEnabled(false);
    view_->setRowCount(0);
    try {
        file_ = read_broker_file_at(file);
    } catch (const import_refused& refused) {
        t_summary_->setText(text_of(refusal_text(refused.why)));
        show_warning(
            this, caption,
            QStringLiteral("このファイルは取り込めません。何も記録していません。\n%1\n\n%2")
                .arg(QString::fromStdString(file.string()))
                .arg(text_of(refusal_text(refused.why))));
        return false;
    }
    try {
        // map_accounts() searches known_ and fills accounts_, which plan_import() then reads, so
        // these three steps can't change places. The owner's functions may throw journal_error,
        // hence the try around them all.
        known_ = owner_.accounts();
        map_accounts();
        plan_ = plan_import(*file_, owner_.rows(), owner_.record(), accounts_);
    } catch (const journal_error& error) {
        show_warning(this, caption, history_read_failed_text(error));
        // The file was read but has no plan, so it is dropped too; write() then returns at once.
        file_.reset();
        return false;
    }
    show_plan();
    return true;
}

// Goes through the marks and gives each a known open account, an account already planned in this
// pass, or a newly planned one. It needs file_ and known_ to be set, and it starts from empty
// lists, so a second file inherits no mapping or planned account.
void import_window::map_accounts() {
    accounts_.clear();
    to_make_.clear();
    const std::string broker(broker_of(file_->layout));
    // Empty until the question has been put. A file with several such marks asks at the first one
    // and reuses the answer for the rest.
    std::optional<bool> withholds_answer;
    for (const import_row* row : marks_to_map(*file_)) {
        std::optional<account_kind> kind = account_kind_of(row->kind);
        if (row->kind == mark_kind::specified_ask) {
            if (!withholds_answer)
                withholds_answer = ask_yes_no(
                    this, "withholding", caption,
                    QStringLiteral("%1 の特定口座は「源泉徴収あり」ですか？\n"
                                   "（ファイルに書かれていないため、一度だけお尋ねします）")
                        .arg(QString::fromStdString(broker)),
                    QStringLiteral("源泉徴収あり(&Y)"), QStringLiteral("源泉徴収なし(&N)"));
            kind = *withholds_answer ? account_kind::specified_withheld : account_kind::specified;
        }
        if (!kind) continue; // a mark of no known kind: its rows are left out, with the reason
        // A closed account doesn't match, so a mark whose only account of that kind is closed
        // leads to a new one being planned.
        const auto found = std::find_if(known_.begin(), known_.end(), [&](const account& a) {
            return a.broker == broker && a.kind == *kind && !a.closed;
        });
        if (found != known_.end()) {
            accounts_[mark_key(*row)] = found->id;
            continue;
        }
        // Two marks of the same kind share one planned account. Comparing the kind is enough,
        // since the accounts in to_make_ all belong to this file's broker.
        const auto planned = std::find_if(to_make_.begin(), to_make_.end(),
                                          [&](const account& a) { return a.kind == *kind; });
        if (planned != to_make_.end()) {
            accounts_[mark_key(*row)] = planned->id;
            continue;
        }
        account made;
        made.broker = broker;
        made.kind = *kind;
        made.name = broker + " " + row->account_mark;
        // Two 特定 accounts of one broker are told apart by their withholding.
        if (*kind == account_kind::specified_withheld) made.name += "（源泉徴収あり）";
        if (*kind == account_kind::specified) made.name += "（源泉徴収なし）";
        // Provisional ids count down from -1: with nothing planned yet the id is -0 - 1 = -1, with
        // one planned it is -2. The sign keeps them apart from recorded accounts, and show_plan()
        // and write() both rely on it.
        made.id = -static_cast<std::int64_t>(to_make_.size()) - 1;
        to_make_.push_back(made);
        accounts_[mark_key(*row)] = made.id;
    }
}

// Expects file_ and plan_ to be filled together: line i of the plan describes row i of the file,
// and the two are read by the same index.
void import_window::show_plan() {
    // Looks in the known accounts and then the planned ones. An id below 0 gets the suffix for a
    // new account; an id found in neither list gives an empty cell.
    const auto account_name = [&](std::int64_t id) {
        for (const std::vector<account>* list : {&known_, &to_make_})
            for (const account& a : *list)
                if (a.id == id)
                    return QString::fromStdString(a.name) +
                           (id < 0 ? QStringLiteral("（新規）") : QString());
        return QString();
    };
    // Painting is held back while the cells are filled, then switched on again below.
    view_->setUpdatesEnabled(false);
    view_->setRowCount(static_cast<int>(plan_.lines.size()));
    int taken = 0, recorded = 0, skipped = 0;
    for (std::size_t i = 0; i < plan_.lines.size(); ++i) {
        const import_line& line = plan_.lines[i];
        const import_row& source = file_->rows[i];
        // For rows taken or already recorded, the account shown comes from the plan's journal row;
        // for the others it is the mark as written in the file.
        const bool becomes =
            line.what == import_line::outcome::taken || line.what == import_line::outcome::recorded;
        if (line.what == import_line::outcome::taken)
            ++taken;
        else if (line.what == import_line::outcome::recorded)
            ++recorded;
        else
            ++skipped;
        // Anything that is neither a sale nor a purchase is worded as a dividend here. The cell
        // below shows the word only when source.taken() holds, so other rows stay blank.
        const QString side = source.side == import_side::sell  ? kind_text(journal_kind::sell)
                             : source.side == import_side::buy ? kind_text(journal_kind::buy)
                                                               : QStringLiteral("配当金");
        // The amount a row moves is the difference of the cash balances around it: from 100000
        // before to 80000 after gives -20000. The table shows it for taken rows; the rest show the
        // file's own cash figure, or nothing when that is 0.
        const std::int64_t moved = becomes ? line.row.cash_after - line.row.cash_before : 0;
        const QStringList cells{
            QString::number(source.line),
            outcome_text(line.what),
            QString::fromStdString(line.reason),
            becomes ? account_name(line.row.account) : QString::fromStdString(source.account_mark),
            date_cell(source.trade_date),
            QString::fromStdString(source.code),
            QString::fromStdString(source.name),
            source.taken() ? side : QString(),
            source.shares ? wide_amount_text(source.shares) : QString(),
            source.price_sen ? price_text(source.price_sen) : QString(),
            source.taken() ? wide_amount_text(source.fees) +
                                 (source.fees_disagree && source.fees_in_columns
                                      ? QStringLiteral("（ファイルの手数料欄 %1）")
                                            .arg(wide_amount_text(*source.fees_in_columns))
                                      : QString())
                           : QString(),
            line.what == import_line::outcome::taken
                ? wide_amount_text(moved)
                : (source.cash ? wide_amount_text(source.cash) : QString())};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            // The line number and the figures from column 8 on are aligned right, the texts
            // between them left.
            if (column == 0 || column >= first_figure_column)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (column == reason_column) item->setToolTip(cells[column]);
            // Rows that won't be written now, including those already recorded, are drawn in the
            // palette's disabled colour.
            if (line.what != import_line::outcome::taken)
                item->setForeground(palette().brush(QPalette::Disabled, QPalette::Text));
            // The table takes ownership of the item.
            view_->setItem(static_cast<int>(i), column, item);
        }
    }
    view_->setUpdatesEnabled(true);
    view_->resizeColumnsToContents();
    // A long reason is cut to a width that leaves the row's figures in view; whole in its tip.
    const int widest_reason =
        fontMetrics().horizontalAdvance(QString(reason_width_chars, QChar(0x3042)));
    if (view_->columnWidth(reason_column) > widest_reason)
        view_->setColumnWidth(reason_column, widest_reason);
    // The three counts add up to the number of planned lines; unreadable rows are counted with the
    // skipped ones.
    QString summary =
        QStringLiteral("%1（%2）: 取り込む %3件、取り込み済み %4件、取り込まない %5件")
            .arg(text_of(broker_of(file_->layout)))
            .arg(QString::number(file_->rows.size()) + QStringLiteral("行"))
            .arg(taken)
            .arg(recorded)
            .arg(skipped);
    if (!plan_.refusal.empty())
        summary += QStringLiteral("\n") + QString::fromStdString(plan_.refusal);
    t_summary_->setText(summary);
    // The same conditions as the guard at the top of write(). A file whose rows are all recorded
    // already has nothing to post, so the button stays disabled.
    k_import_->setEnabled(plan_.refusal.empty() && !plan_.rows.empty());
}

void import_window::write() {
    if (!file_ || plan_.rows.empty() || !plan_.refusal.empty()) return;
    try {
        // The accounts the file needs, made now that the import is asked for; kept as known,
        // so that a refused posting tried again makes none twice.
        for (account& planned : to_make_) {
            // Copied so that the comparisons below use the provisional id, whatever happens to the
            // account's own copy.
            const std::int64_t planned_id = planned.id;
            // Only those the rows written are in.
            if (std::none_of(plan_.rows.begin(), plan_.rows.end(),
                             [&](const journal_row& row) { return row.account == planned_id; }))
                continue;
            // The copy goes to the owner with id 0 and takes the id that add_account() returns.
            // Rows and lines are then moved over: if -1 became 7, every row that held -1 now holds
            // 7. Should a later account fail, a new attempt finds no row with -1 and passes over
            // the one already made.
            account a = planned;
            a.id = 0;
            a.id = owner_.add_account(a);
            known_.push_back(a);
            for (journal_row& row : plan_.rows)
                if (row.account == planned_id) row.account = a.id;
            for (import_line& line : plan_.lines)
                if (line.row.account == planned_id) line.row.account = a.id;
        }
        // Reached only when no account was refused. Planned accounts that no written row needed
        // are dropped here without being made.
        to_make_.clear();
    } catch (const journal_error& error) {
        // Accounts made before the failure stay recorded and in known_; no row has been posted
        // yet. The window stays open for another try.
        show_warning(this, caption, posting_refused_text(journal_error_text(error)));
        return;
    }
    // Each row in its account's own tax mode, as a trade typed in it is written.
    for (journal_row& row : plan_.rows)
        for (const account& a : known_)
            if (a.id == row.account) row.tax_sw = withholds(a.kind) ? 0 : 1;
    // A refused posting leaves the window open with its plan, so the button can be pressed again.
    // Only a successful one closes it as accepted, which is what run_import_dialog() reports as
    // true.
    if (owner_.post_step(plan_.after, plan_.rows)) accept();
}

bool run_import_dialog(QWidget* parent, const import_owner& owner,
                       const std::filesystem::path& folder) {
    import_window window(parent, owner, folder);
    return window.exec() == QDialog::Accepted;
}

} // namespace torumea
