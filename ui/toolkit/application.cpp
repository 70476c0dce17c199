#include "ui/toolkit/application.h"

#include "ui/release.h"
#include "ui/toolkit/classic_style.h"
#include "ui/toolkit/desktop_manners.h"
#include "ui/toolkit/toolkit.h"
#include "ui/toolkit/translations.h"

#include <QApplication>
#include <QIcon>

namespace torumea {

void set_up_application(QApplication& app) {
    install_translations(app);
    app.setWindowIcon(QIcon(QStringLiteral(":/torumea.svg")));
    // So a desktop finds the entry, with its name and icon, that started the windows.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(program_id));
    QApplication::setStyle(make_classic_style());
    app.setFont(program_font());
    install_desktop_manners(app);
}

} // namespace torumea
