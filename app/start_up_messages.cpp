#include "app/start_up_messages.h"

#include "ui/release.h"
#include "ui/toolkit/translations.h"

#include <QByteArray>
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace torumea {

namespace {

// Translated with Qt's tools, as the command line's texts are (app/torumea_ja.ts).
struct texts {
    Q_DECLARE_TR_FUNCTIONS(start_up_messages)
};

QStringList held_back;
QString platform_asked;
QtMessageHandler before = nullptr;

// The window system Qt will try: -platform, else QT_QPA_PLATFORM, else its default here.
QString platform_of(const QStringList& arguments) {
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i)
        if (arguments[i] == QStringLiteral("-platform") ||
            arguments[i] == QStringLiteral("--platform"))
            return arguments[i + 1];
    const QString named = qEnvironmentVariable("QT_QPA_PLATFORM");
    return named.isEmpty() ? QStringLiteral("xcb") : named;
}

void hold_back(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        // The application cannot stand: no window system. Said in one line, in the user's
        // language, and no abort.
        if (QCoreApplication* app = QCoreApplication::instance()) install_translations(*app);
        std::fprintf(stderr, "%s\n",
                     missing_display_text(platform_asked).toLocal8Bit().constData());
        std::fflush(stderr);
        std::_Exit(1);
    }
    held_back << qFormatLogMessage(type, context, text);
}

} // namespace

QString missing_display_text(const QString& platform) {
    const QString command = QString::fromUtf8(program_command);
    // The first of a list ("wayland;xcb") is the one tried first; its name is what users type.
    const QString first = platform.section(QLatin1Char(';'), 0, 0).section(QLatin1Char(':'), 0, 0);
    if (first == QStringLiteral("xcb")) {
        const QString display = qEnvironmentVariable("DISPLAY");
        if (display.isEmpty())
            return texts::tr("%1: no display to show the window on: DISPLAY is not set.")
                .arg(command);
        return texts::tr("%1: the display '%2' cannot be opened.").arg(command, display);
    }
    if (first == QStringLiteral("wayland"))
        return texts::tr("%1: the Wayland display cannot be opened.").arg(command);
    return texts::tr("%1: the window system '%2' is not available.").arg(command, first);
}

start_up_messages::start_up_messages(const QStringList& arguments) {
    platform_asked = platform_of(arguments);
    before = qInstallMessageHandler(hold_back);
}

start_up_messages::~start_up_messages() {
    qInstallMessageHandler(before);
    for (const QString& line : held_back)
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    held_back.clear();
}

} // namespace torumea
