#include "tests/ui/ui_test_support.h"

#include "core/file_rw.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <iterator>

namespace torumea::testing {

namespace {

QString failures;

constexpr int poll_ms = 10;
constexpr int unanswered_ms = 10000;

} // namespace

void use_offscreen_platform() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

void when_modal(std::function<void(QWidget*)> act, int timeout_ms) {
    // Guarded: the next box may be made where a closed one stood.
    const QPointer<QWidget> already = QApplication::activeModalWidget();
    auto* timer = new QTimer;
    const QDeadlineTimer deadline(timeout_ms);
    QObject::connect(timer, &QTimer::timeout, [timer, deadline, already, act]() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != already) {
            timer->stop();
            timer->deleteLater();
            act(modal);
            return;
        }
        if (deadline.hasExpired()) {
            timer->stop();
            timer->deleteLater();
            watchdog::report(QStringLiteral("no modal window came up"));
        }
    });
    timer->start(poll_ms);
}

// The offscreen platform says so for every fixed-size window; it tells nothing. Installed
// once the test runner has its own handler, to which everything else goes on.
void quiet_offscreen_notes() {
    static const QtMessageHandler runner = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (text.contains(QStringLiteral("does not support propagateSizeHints"))) return;
            runner(type, context, text);
        });
}

void watchdog::start() {
    failures.clear();
    static QTimer* timer = nullptr;
    if (timer) return;
    quiet_offscreen_notes();
    timer = new QTimer;
    static QWidget* seen = nullptr;
    static QDeadlineTimer since;
    QObject::connect(timer, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != seen) {
            seen = modal;
            since = QDeadlineTimer(unanswered_ms);
            return;
        }
        if (modal && since.hasExpired()) {
            report(QStringLiteral("modal window '%1' (%2) was left unanswered")
                       .arg(modal->objectName(), modal->windowTitle()));
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        }
    });
    timer->start(100);
}

QString watchdog::check() {
    return failures;
}

void watchdog::report(const QString& failure) {
    if (!failures.isEmpty()) failures += QStringLiteral("; ");
    failures += failure;
}

ledger_folder::ledger_folder() {
    dir_.setAutoRemove(true);
}

std::filesystem::path ledger_folder::path() const {
    return dir_.path().toStdString();
}

std::filesystem::path ledger_folder::ledger() const {
    return path() / "k_cash.dat";
}

void ledger_folder::write(const global_ram& ram) const {
    file_write(ram, ledger());
}

void ledger_folder::write_text(const std::string& text) const {
    std::ofstream(ledger(), std::ios::binary) << text;
}

std::string ledger_folder::read_text() const {
    std::ifstream in(ledger(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

session::session(const global_ram& ram) {
    folder.write(ram);
    window = std::make_unique<main_window>(folder.ledger());
    window->show();
    settle();
}

void activate(QWidget* widget) {
    QWidget* window = widget->window();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) qWarning("the window did not become active");
}

void settle() {
    QApplication::processEvents();
}

} // namespace torumea::testing
