/*
 * Drives Qt windows from the tests' side and collects what went wrong in one shared string.
 * Opening a modal dialog can block the caller in the dialog's own event loop, so the code that
 * answers it runs from timers: when_modal polls for the dialog, and in_dialog builds on that to
 * open, drive and close one. The watchdog runs beside them on its own timer and closes what nobody
 * answered. Both report into the shared string, which watchdog::start empties and watchdog::check
 * returns. The rest writes ledgers to temporary folders, compares layouts and sends keys.
 */
#include "tests/ui/ui_test_support.h"

#include "core/ledger/file_rw.h"

#include <QAbstractButton>
#include <QAction>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <iterator>

namespace torumea::testing {

namespace {

QString failures;

constexpr int poll_ms = 10;
constexpr int unanswered_ms = patient_ms;

} // namespace

void use_offscreen_platform() {
    // Qt picks its platform plugin while QApplication is constructed, so setting this later would
    // have no effect.
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

void choose_file(QFileDialog* dialog, const QString& path) {
    const QFileInfo file(path);
    dialog->setDirectory(file.absolutePath());
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // The name box is looked up by the object name it has in Qt's own file dialog; a native dialog
    // has no such child and ends up here.
    if (!name) return watchdog::report(QStringLiteral("a file dialog without its name box"));
    name->setText(file.fileName());
}

// Returns at once, so call it before the step that opens the window. The timer has no parent and
// deletes itself on either way out.
void when_modal(std::function<void(QWidget*)> act, int timeout_ms, bool required) {
    // Guarded: the next box may be made where a closed one stood.
    const QPointer<QWidget> already = QApplication::activeModalWidget();
    auto* timer = new QTimer;
    const QDeadlineTimer deadline(timeout_ms);
    QObject::connect(timer, &QTimer::timeout, [timer, deadline, already, act, required]() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != already) {
            // Stopped before act runs: act may process events, and a further tick would call it a
            // second time.
            timer->stop();
            timer->deleteLater();
            act(modal);
            return;
        }
        // Looked at only after the search for a window, so one that is up at the last tick is
        // still answered.
        if (deadline.hasExpired()) {
            timer->stop();
            timer->deleteLater();
            if (required) watchdog::report(QStringLiteral("no modal window came up"));
        }
    });
    timer->start(poll_ms);
}

// The offscreen platform says so for every fixed-size window; it tells nothing. Installed
// once the test runner has its own handler, to which everything else goes on.
void quiet_offscreen_notes() {
    // Installing nullptr is how the current handler is obtained. It is kept in a static because a
    // message handler is a plain function pointer and its lambda cannot capture.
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
    // The timer is made once and serves every later test; a further start only clears the
    // failures.
    if (timer) return;
    quiet_offscreen_notes();
    timer = new QTimer;
    static QWidget* seen = nullptr;
    static QDeadlineTimer since;
    QObject::connect(timer, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        // Each change of the active modal window restarts the wait, including the return to a
        // dialog when a box above it closes. The old pointer is only compared, never followed.
        if (modal != seen) {
            seen = modal;
            since = QDeadlineTimer(unanswered_ms);
            return;
        }
        // A default QDeadlineTimer counts as expired, so without the test for modal a tick before
        // the first dialog would report one.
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
    // Failures add up, so two of them read "first; second".
    if (!failures.isEmpty()) failures += QStringLiteral("; ");
    failures += failure;
}

dialog_run in_dialog(QWidget* window, const char* opener,
                     const std::function<void(QWidget*)>& act) {
    dialog_run run;
    // Armed before the opener is triggered, because that call may not return until the dialog has
    // closed.
    when_modal([&](QWidget* modal) {
        run.came_up = true;
        settle();
        act(modal);
        settle();
        // Read before the clean-up below, so a dialog cancelled here does not count as closed by
        // act.
        run.closed_by_act = !modal->isVisible();
        if (run.closed_by_act) return;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    // Menu actions are tried first. With neither an action nor a button of that name nothing is
    // opened, and came_up stays false.
    if (auto* action = window->findChild<QAction*>(QString::fromLatin1(opener)))
        action->trigger();
    else if (auto* button = find<QAbstractButton>(window, opener))
        QTest::mouseClick(button, Qt::LeftButton);
    settle();
    return run;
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
    // Binary mode keeps line ends as given. The temporary stream closes at the end of the
    // statement, so the file is complete on return.
    std::ofstream(ledger(), std::ios::binary) << text;
}

std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string ledger_folder::read_text() const {
    return file_text(ledger());
}

session::session(const global_ram& ram) {
    // The ledger has to exist before the window is built on its path. As folder is declared before
    // window, the window is also destroyed first, while its folder is still there.
    folder.write(ram);
    window = std::make_unique<main_window>(folder.ledger());
    window->show();
    settle();
}

namespace {

QRect pixels(twips_rect r) {
    // Position and size are converted separately, so any rounding in the width does not depend on
    // where the control starts.
    return {twips_to_px(r.left), twips_to_px(r.top), twips_to_px(r.width), twips_to_px(r.height)};
}

QString caption_of(const QWidget* widget) {
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
    if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (auto* frame = qobject_cast<const QGroupBox*>(widget)) return frame->title();
    return {};
}

} // namespace

QStringList layout_differences(const QWidget* window, const std::vector<laid_out>& controls) {
    QStringList differences;
    for (const laid_out& control : controls) {
        const QString caption = QString::fromUtf8(control.caption ? control.caption : "");
        const QRect expected = pixels(control.rect);
        if (control.name) {
            const auto* widget = window->findChild<QWidget*>(QString::fromLatin1(control.name));
            if (!widget) {
                differences << QStringLiteral("%1 missing").arg(control.name);
                continue;
            }
            // A null caption skips this check. Text and place are checked apart, so one control
            // can add two lines.
            if (control.caption && caption_of(widget) != caption)
                differences
                    << QStringLiteral("%1 reads '%2'").arg(control.name, caption_of(widget));
            if (widget->geometry() != expected)
                differences << QStringLiteral("%1 at %2,%3 %4x%5")
                                   .arg(control.name)
                                   .arg(widget->x())
                                   .arg(widget->y())
                                   .arg(widget->width())
                                   .arg(widget->height());
            continue;
        }
        // Unnamed: any label or frame with this text in this place.
        bool found = false;
        // The type test keeps a button with the same text and place from passing as the label.
        for (const QWidget* widget : window->findChildren<QWidget*>())
            found =
                found ||
                (caption_of(widget) == caption && widget->geometry() == expected &&
                 (qobject_cast<const QLabel*>(widget) || qobject_cast<const QGroupBox*>(widget)));
        if (!found) differences << QStringLiteral("no '%1' laid out as given").arg(caption);
    }
    return differences;
}

void type_text(QWidget* box, const QString& text) {
    for (const QChar c : text) {
        // "A" (0x41) goes as a key click; "％" (U+FF05) goes as committed text.
        if (c.unicode() < 0x80) {
            QTest::keyClick(box, c.toLatin1());
            continue;
        }
        QInputMethodEvent commit;
        commit.setCommitString(QString(c));
        QApplication::sendEvent(box, &commit);
    }
}

void activate(QWidget* widget) {
    QWidget* window = widget->window();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window, patient_ms))
        qWarning("the window did not become active");
}

QStringList tab_order(QWidget* dialog, int steps) {
    // Tab walks from the application's focus widget, which only an active window has.
    activate(dialog);
    QStringList names;
    for (int i = 0; i < steps; ++i) {
        // Noted before Tab is pressed: with steps at 3 the list holds the starting control and the
        // next two, and focus ends one further on. The dialog must have a focus widget at each
        // step.
        QWidget* at = dialog->focusWidget();
        names << at->objectName();
        QTest::keyClick(at, Qt::Key_Tab);
    }
    return names;
}

// Handles what is already pending and does not wait, so a timer not yet due stays unfired.
void settle() {
    QApplication::processEvents();
    // What a window queued as it was painted: the rest of the main window's start.
    QApplication::processEvents();
}

} // namespace torumea::testing
