// What the window tests share: a fresh ledger folder, finding controls by name, answering
// modal dialogs and a watchdog that fails a test instead of letting a dialog hang it.
#pragma once

#include "core/record/global_ram.h"
#include "ui/main_window.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/toolkit.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QFileDialog;

namespace torumea::testing {

// How long a window test waits for what must come (a modal window, a file, a window hidden):
// generous, as a loaded machine under the sanitizers is slow, and only a failing test waits it
// out.
constexpr int patient_ms = 30000;

// Sets the offscreen platform before the application exists.
void use_offscreen_platform();

// A control by object name; fails the current test when there is none.
template <class T> T* find(const QObject* owner, const char* name) {
    T* found = owner->findChild<T*>(QString::fromLatin1(name));
    if (!found) qWarning("no control named %s", name);
    return found;
}

// Calls act with the next modal widget that comes up (a dialog or a message box). If none
// comes up within the time given, the failure is recorded for watchdog::check, unless the
// modal widget was only possible, not required.
void when_modal(std::function<void(QWidget*)> act, int timeout_ms = patient_ms,
                bool required = true);

// Fails the test when a modal widget stays up unanswered, closing it so the test goes on,
// or when when_modal waited in vain. Start it in init(), check it in cleanup().
class watchdog {
public:
    static void start();
    // Empty when all went well, else what went wrong.
    static QString check();
    static void report(const QString& failure);
};

// What became of a dialog opened by in_dialog.
struct dialog_run {
    bool came_up = false;
    bool closed_by_act = false;
};

// Opens a dialog with the button or menu item of window named opener and lets act drive it;
// a dialog act leaves open is cancelled afterwards.
dialog_run in_dialog(QWidget* window, const char* opener, const std::function<void(QWidget*)>& act);

// A file's bytes, empty when it cannot be read.
std::string file_text(const std::filesystem::path&);

// A fresh folder for one test's ledger.
class ledger_folder {
public:
    ledger_folder();
    std::filesystem::path ledger() const;
    std::filesystem::path path() const;
    void write(const global_ram&) const;
    void write_text(const std::string&) const;
    std::string read_text() const;

private:
    QTemporaryDir dir_;
};

// A main window on a fresh ledger written from a record, shown.
struct session {
    explicit session(const global_ram& ram);
    ledger_folder folder;
    std::unique_ptr<main_window> window;
};

// A control as its window lays it out, in twips relative to its parent: a named control with
// its caption (none for boxes and grids), or an unnamed label or frame found by its text.
struct laid_out {
    const char* name;    // object name, or nullptr for a label or frame
    const char* caption; // UTF-8; for a label or frame, the text that finds it
    twips_rect rect;
};
// What differs from the layout given, one line a control; empty when all is as laid out.
QStringList layout_differences(const QWidget* window, const std::vector<laid_out>& controls);

// The rows of a data-driven test: one column "c" holding each case, the row named by its name.
template <class Case> void add_rows(const std::vector<Case>& cases) {
    QTest::addColumn<Case>("c");
    for (const Case& c : cases) QTest::newRow(c.name) << c;
}

// Types text into a box as a user would: key by key, and what lies outside ASCII (full-width
// digits, "％") as a Japanese input method commits it.
void type_text(QWidget* box, const QString& text);

// Names the file a save dialog is to take, through its own name box: selectFile() leaves that
// box alone once it has the focus, which depends on when the window was activated.
void choose_file(QFileDialog* dialog, const QString& path);

// Makes the window holding widget the active one, as the user's click would: keys then
// reach it the way they do on a desktop (completion, Tab from the focus widget).
void activate(QWidget* widget);

// Answers every message box that comes up with OK for as long as it lives, keeping the texts:
// also those over a dialog, which stays open.
class answered_messages {
public:
    answered_messages() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // A question (its own buttons, no OK) is left to the test that expects it.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (QAbstractButton* ok = box ? box->button(QMessageBox::Ok) : nullptr) {
                seen << box->text();
                ok->click();
            }
        });
        timer_.start(20);
    }
    QStringList seen;

private:
    QTimer timer_;
};

// The names of the controls that Tab reaches, starting at the focused one: steps of them.
QStringList tab_order(QWidget* dialog, int steps);

// Lets the event loop settle after a click or a key, or after a window is shown and painted.
void settle();

} // namespace torumea::testing

// The test runner's main, with the offscreen platform set first and the application set up
// as the program sets itself up.
#define TORUMEA_UI_TEST_MAIN(TestClass)                                                            \
    int main(int argc, char** argv) {                                                              \
        torumea::testing::use_offscreen_platform();                                                \
        QApplication app(argc, argv);                                                              \
        torumea::set_up_application(app);                                                          \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
