/*
 * Gives the application its window icon, widget style and font, which windows without their own
 * settings use.
 */
#include "ui/application.h"

#include "ui/classic_style.h"
#include "ui/toolkit.h"

#include <QApplication>
#include <QIcon>

namespace torumea {

void set_up_application(QApplication& app) {
    app.setWindowIcon(QIcon(QStringLiteral(":/torumea.svg")));
    QApplication::setStyle(make_classic_style());
    app.setFont(program_font());
}

} // namespace torumea
