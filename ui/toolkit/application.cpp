#include "ui/toolkit/application.h"

#include "ui/release.h"
#include "ui/toolkit/classic_style.h"
#include "ui/toolkit/desktop_manners.h"
#include "ui/toolkit/toolkit.h"
#include "ui/toolkit/translations.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QTimer>
#include <QWidget>

namespace torumea {

namespace {

void set_program_icon(QApplication& app) {
    app.setWindowIcon(QIcon(QStringLiteral(":/torumea.svg")));
}

// Sets the program's icon once a first window is painted: on an X desktop every window hands
// its icon over drawn at several sizes as it is made, work the first picture need not wait
// for. The desktop shows the icon when it comes.
class icon_after_first_paint : public QObject {
public:
    explicit icon_after_first_paint(QApplication& app) : QObject(&app), app_(app) {
        app.installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !due_) {
            due_ = true;
            // After the paint pass this event belongs to.
            QTimer::singleShot(0, this, [this] {
                set_program_icon(app_);
                deleteLater();
            });
        }
        return false;
    }

private:
    QApplication& app_;
    bool due_ = false;
};

} // namespace

void set_up_application(QApplication& app) {
    install_translations(app);
    bool window_shown = false;
    for (const QWidget* window : QApplication::topLevelWidgets())
        window_shown = window_shown || window->isVisible();
    if (window_shown)
        set_program_icon(app);
    else
        new icon_after_first_paint(app);
    // So a desktop finds the entry, with its name and icon, that started the windows.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(program_id));
    QApplication::setStyle(make_classic_style());
    app.setFont(program_font());
    install_desktop_manners(app);
}

} // namespace torumea
