#include "ui/main_window.h"

#include "core/trade.h"
#include "ui/captions.h"
#include "ui/dialogs.h"
#include "ui/help.h"
#include "ui/messages.h"
#include "ui/set_fig.h"
#include "ui/toolkit.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace torumea {

namespace {

// Client area and controls, in twips.
constexpr int client_width = 2865;
constexpr int client_height = 2040;
constexpr twips_rect k_kai_rect{120, 0, 735, 375};
constexpr twips_rect k_uri_rect{960, 0, 735, 375};
constexpr twips_rect k_input_rect{1800, 0, 975, 375};
constexpr twips_rect money_label_rect{240, 600, 735, 255};
constexpr twips_rect k_money_rect{1080, 480, 1695, 300};
constexpr twips_rect tax_frame_rect{120, 960, 2655, 975};
// Inside the frame.
constexpr twips_rect total_tax_label_rect{120, 240, 975, 255};
constexpr twips_rect t_total_tax_rect{120, 480, 1215, 270};
constexpr twips_rect k_tax_clear_rect{1560, 480, 855, 375};

QAction* add_item(QMenu* menu, const char* name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace

main_window::main_window(std::filesystem::path ledger, QWidget* parent)
    : QWidget(parent, fixed_window_flags(Qt::Window)), ledger_(std::move(ledger)) {
    build();
    store_ = open_ledger(ram_, ledger_, load_result_);
    set_cash_list();
    // Once the window is up, so the messages have their owner on screen. A first run writes
    // its ledger at once, so a run that ends before any change still leaves one.
    QTimer::singleShot(0, this, [this] {
        report_load();
        if (load_result_.state == file_read_result::outcome::missing) ledger_changed();
    });
}

void main_window::build() {
    setObjectName(QStringLiteral("main"));
    setWindowTitle(program_caption());

    auto* menu_bar = new QMenuBar(this);
    QMenu* m_setup = menu_bar->addMenu(QStringLiteral("設定(&T)"));
    m_setup->setObjectName(QStringLiteral("m_setup"));
    QAction* m_tax = add_item(m_setup, "m_tax", QStringLiteral("譲渡税(&J)"));
    QAction* m_fee = add_item(m_setup, "m_fee", QStringLiteral("手数料(&F)"));
    QMenu* m_help = menu_bar->addMenu(QStringLiteral("ヘルプ(&H)"));
    m_help->setObjectName(QStringLiteral("m_help"));
    QAction* m_index = add_item(m_help, "m_index", QStringLiteral("目次(&E)"));
    QAction* m_version = add_item(m_help, "m_version", QStringLiteral("バージョン(&V)"));

    auto* client = new QWidget(this);
    client->setFixedSize(twips_to_px(client_width), twips_to_px(client_height));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menu_bar);
    layout->addWidget(client);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    QPushButton* k_kai = make_button(client, "k_kai", QStringLiteral("買い(&B)"), k_kai_rect);
    QPushButton* k_uri = make_button(client, "k_uri", QStringLiteral("売り(&S)"), k_uri_rect);
    QPushButton* k_input =
        make_button(client, "k_input", QStringLiteral("入出金(&I)"), k_input_rect);
    make_label(client, captions::cash_balance(), money_label_rect);
    k_money_ = make_combo_box(client, "k_money", k_money_rect);
    k_money_->setFont(program_font(true));
    k_money_->setEditText(QStringLiteral("0"));
    QGroupBox* frame = make_frame(client, QStringLiteral("譲渡税"), tax_frame_rect);
    make_label(frame, QStringLiteral("通算譲渡税"), total_tax_label_rect);
    t_total_tax_ = make_text_box(frame, "t_total_tax", t_total_tax_rect);
    t_total_tax_->setText(QStringLiteral("0"));
    QPushButton* k_tax_clear =
        make_button(frame, "k_tax_clear", QStringLiteral("クリア(&C)"), k_tax_clear_rect);

    set_focus_order({k_kai, k_uri, k_input, k_money_, t_total_tax_, k_tax_clear});
    k_kai->setFocus();

    const change_notice settings_changed = [this] { ledger_changed(); };
    connect(k_kai, &QPushButton::clicked, this, [this] { open_trade(run_buy_dialog); });
    connect(k_uri, &QPushButton::clicked, this, [this] { open_trade(run_sell_dialog); });
    connect(k_input, &QPushButton::clicked, this, [this] { open_trade(run_in_out_dialog); });
    connect(k_tax_clear, &QPushButton::clicked, this, [this] { clear_tax(); });
    connect(m_tax, &QAction::triggered, this,
            [this, settings_changed] { run_tax_dialog(this, ram_, settings_changed); });
    connect(m_fee, &QAction::triggered, this,
            [this, settings_changed] { run_fee_dialog(this, ram_, settings_changed); });
    connect(m_index, &QAction::triggered, this, [this] { open_help(); });
    connect(m_version, &QAction::triggered, this, [this] { show_version(); });
}

QString main_window::money_text() const {
    return k_money_->currentText();
}

void main_window::set_cash_list() {
    fill_history_list(k_money_, ram_.cash_hist);
    t_total_tax_->setText(amount_text(ram_.total_tax));
}

void main_window::open_trade(bool (*run_dialog)(QWidget*, global_ram&, const QString&)) {
    if (run_dialog(this, ram_, money_text())) after_posting();
}

void main_window::after_posting() {
    set_cash_list();
    ledger_changed();
}

void main_window::ledger_changed() {
    try {
        const save_outcome saved = save_ledger(store_, ram_);
        save_failure_told_ = false;
        report_save(saved);
    } catch (const file_error& error) {
        // Told once; the next change and the close try again.
        if (save_failure_told_) return;
        save_failure_told_ = true;
        tell(save_failed_during_run_text(failure_text(error)), true);
    }
}

void main_window::report_save(const save_outcome& saved) {
    if (!saved.changed_copy.empty())
        tell(changed_ledger_text(path_text(saved.changed_copy)), false);
    if (saved.backup_failure && !backup_failure_told_) {
        backup_failure_told_ = true;
        tell(backup_failed_text(failure_text(*saved.backup_failure)), true);
    }
}

void main_window::tell(const QString& text, bool warning) {
    if (ending_) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        return;
    }
    if (warning)
        show_warning(this, program_caption(), text);
    else
        show_information(this, program_caption(), text);
}

void main_window::save_now() {
    const bool was_ending = ending_;
    ending_ = true;
    ledger_changed();
    ending_ = was_ending;
}

void main_window::end_now() {
    ending_ = true;
    close_modal_widgets();
    close();
}

void main_window::clear_tax() {
    clear_totals(ram_);
    t_total_tax_->setText(amount_text(ram_.total_tax));
    ledger_changed();
}

void main_window::open_help() {
    torumea::open_help();
}

void main_window::show_version() {
    show_information(this, version_title(), version_text());
}

void main_window::report_load() {
    const QString ledger = path_text(ledger_);
    const QString kept = path_text(load_result_.kept_copy);
    if (load_result_.state == file_read_result::outcome::unreadable)
        tell(unreadable_ledger_text(ledger, kept), false);
    else if (!load_result_.damaged.empty())
        tell(damaged_ledger_text(ledger, load_result_.damaged, kept), false);
}

bool main_window::ask_retry_save(const QString& reason) {
    QMessageBox box(QMessageBox::Warning, program_caption(), save_failed_text(reason),
                    QMessageBox::NoButton, this);
    QPushButton* retry = box.addButton(retry_caption(), QMessageBox::AcceptRole);
    retry->setObjectName(QStringLiteral("retry"));
    QPushButton* quit = box.addButton(quit_caption(), QMessageBox::DestructiveRole);
    quit->setObjectName(QStringLiteral("quit"));
    box.setDefaultButton(retry);
    box.setEscapeButton(retry); // dismissing the box must not drop the changes
    box.exec();
    return box.clickedButton() == retry;
}

void main_window::closeEvent(QCloseEvent* event) {
    for (;;) {
        try {
            report_save(save_ledger(store_, ram_));
            break;
        } catch (const file_error& error) {
            const QString reason = failure_text(error);
            if (ending_) {
                tell(save_failed_text(reason), true);
                break;
            }
            if (!ask_retry_save(reason)) break;
        }
    }
    event->accept();
}

} // namespace torumea
