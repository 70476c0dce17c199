#include "app/command_line.h"

#include "core/ledger/ledger_paths.h"
#include "ui/release.h"
#include "ui/toolkit/translations.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace torumea {

namespace {

// The texts of the command line, translated with Qt's tools (app/torumea_ja.ts).
struct texts {
    Q_DECLARE_TR_FUNCTIONS(command_line)
};

constexpr int bad_usage = 2;
constexpr int cannot_start = 1;

// Options the window system layer takes for itself from the same command line: accepted
// here, and left in place for QApplication to act on (a session manager restarts the
// program with -session, for one).
const char* const toolkit_options_with_value[] = {
    "platform",    "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "style",  "stylesheet",
    "display",     "geometry",           "title",         "icon",   "name",
    "visual"};
const char* const toolkit_switches[] = {"reverse", "widgetcount", "testability", "nograb",
                                        "dograb"};

QString command() {
    return QString::fromUtf8(program_command);
}

command_line done(QString text) {
    return {command_line::outcome::done, {}, std::move(text), 0};
}

command_line failed(const QString& reason, int exit_status = bad_usage) {
    return {
        command_line::outcome::failed, {}, command() + QStringLiteral(": ") + reason, exit_status};
}

command_line usage_error(const QString& reason) {
    return failed(texts::tr("%1 See %2 --help.").arg(reason, command()));
}

std::filesystem::path native_path(const QString& text) {
    return std::filesystem::path(QFile::encodeName(text).toStdString());
}

// The folder as the command line gave it, byte for byte when its bytes are at hand: a name
// that is not valid in the locale's encoding (Shift_JIS from an old archive, say) would not
// survive the way through a QString.
std::filesystem::path folder_path(const QString& given, const std::vector<std::string>& raw) {
    for (auto word = raw.rbegin(); word != raw.rend(); ++word)
        if (QString::fromLocal8Bit(word->c_str()) == given) return std::filesystem::path(*word);
    return native_path(given);
}

// FOLDER/k_cash.dat, or k_cash.dat of the current folder when no folder is given; made
// absolute here, once, so nothing the program does later can move it.
command_line ledger_in(const QStringList& folders, const std::vector<std::string>& raw) {
    std::filesystem::path ledger = ledger_name;
    if (!folders.isEmpty()) {
        const QString& given = folders.front();
        const std::filesystem::path folder = folder_path(given, raw);
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::status(folder, error);
        if (status.type() == std::filesystem::file_type::not_found) {
            return failed(texts::tr("the folder '%1' does not exist.").arg(given));
        }
        if (error) {
            return failed(texts::tr("the folder '%1' cannot be used: %2.")
                              .arg(given, QString::fromLocal8Bit(error.message())));
        }
        if (!std::filesystem::is_directory(status)) {
            return failed(texts::tr("'%1' is not a folder.").arg(given));
        }
        ledger = folder / ledger;
    }
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(ledger, error);
    if (error) {
        return failed(texts::tr("the current folder cannot be found: %1.")
                          .arg(QString::fromLocal8Bit(error.message())),
                      cannot_start);
    }
    // A current folder deeper than a path can name (PATH_MAX) is a folder that cannot be used,
    // as when it is given.
    if (folders.isEmpty()) {
        const std::filesystem::file_type type =
            std::filesystem::status(absolute.parent_path(), error).type();
        if (error && type != std::filesystem::file_type::not_found) {
            return failed(texts::tr("the current folder cannot be used: %1.")
                              .arg(QString::fromLocal8Bit(error.message())));
        }
    }
    return {command_line::outcome::run, std::move(absolute), {}, 0};
}

} // namespace

command_line parse_command_line(const QStringList& arguments,
                                const std::vector<std::string>& raw_arguments) {
    QCommandLineParser parser;
    // As the toolkit reads them: -style is one option, not -s -t -y -l -e.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        texts::tr("%1 %2: %3.\nThe ledger is k_cash.dat in FOLDER, or in the current folder "
                  "when no FOLDER is given.")
            .arg(command(), QString::fromUtf8(program_version),
                 QCoreApplication::translate("command_line", program_summary)));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  texts::tr("Shows this help and exits."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     texts::tr("Shows the version and exits."));
    parser.addOption(help);
    parser.addOption(version);
    for (const char* name : toolkit_options_with_value) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : toolkit_switches) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    parser.addPositionalArgument(texts::tr("FOLDER"),
                                 texts::tr("The folder that holds the ledger k_cash.dat."),
                                 texts::tr("[FOLDER]"));

    if (!parser.parse(arguments)) return usage_error(parser.errorText());
    if (parser.isSet(help)) {
        // The parser names the program after an application object, which there is none of
        // yet; its first line, the usage, is written here.
        const QString text = parser.helpText();
        return done(texts::tr("Usage: %1 [options] [FOLDER]").arg(command()) +
                    text.mid(text.indexOf(QLatin1Char('\n'))));
    }
    if (parser.isSet(version)) {
        return done(command() + QLatin1Char(' ') + QString::fromUtf8(program_version) +
                    QLatin1Char('\n'));
    }
    const QStringList folders = parser.positionalArguments();
    if (folders.size() > 1) {
        return usage_error(texts::tr("one FOLDER at most, not %1.").arg(folders.size()));
    }
    return ledger_in(folders, raw_arguments);
}

command_line read_command_line(int argc, char* argv[]) {
    // The translators need an application; the windows' one comes later, once a display is
    // known to be needed.
    // It takes nothing out of the arguments.
    int app_argc = argc;
    std::unique_ptr<QCoreApplication> for_translations;
    if (!QCoreApplication::instance())
        for_translations = std::make_unique<QCoreApplication>(app_argc, argv);
    install_translations(*QCoreApplication::instance());
    QStringList arguments;
    std::vector<std::string> raw;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
        raw.emplace_back(argv[i]);
    }
    return parse_command_line(arguments, raw);
}

int report(const command_line& result) {
    if (result.state == command_line::outcome::done) {
        std::fputs(result.text.toLocal8Bit().constData(), stdout);
    } else if (result.state == command_line::outcome::failed) {
        std::fputs((result.text + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
    }
    return result.exit_status;
}

} // namespace torumea
