// The command line: what parse_command_line makes of it, and what the real program does with
// it, with and without a display.
#include "app/command_line.h"
#include "ui/release.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>

using namespace torumea;
using outcome = command_line::outcome;

Q_DECLARE_METATYPE(command_line::outcome)

namespace {

const QString program = QStringLiteral(TORUMEA_PROGRAM);

// The newline belongs to it: the parsed text must equal this whole line, and the program's
// standard output must start with it.
QString version_line() {
    return QStringLiteral("torumea ") + QString::fromUtf8(program_version) + QLatin1Char('\n');
}

// The test's own environment less everything that names a display.
QProcessEnvironment without_display() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too, since a test run that sets it to offscreen would otherwise hand
    // the program a platform that needs no display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QString::fromLatin1(name));
    }
    return environment;
}

// What a program left behind. exit_status stays -1 and both texts stay empty unless it ended by
// itself in time, and no test here expects -1.
struct finished_run {
    int exit_status = -1;
    QString out, err;
};

// Runs command to its end and collects both outputs. QProcess gathers them while it waits, so a
// program that writes a lot does not block on a full pipe.
finished_run run_program(const QString& command, const QStringList& arguments,
                         const QProcessEnvironment& environment, const QString& folder) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(command, arguments);
    finished_run run;
    // False covers a program that never started as well as one still running after 60 seconds; the
    // second test catches one that ended by a crash or signal.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        // Waits for the kill to take effect, so that process is not destroyed with its program
        // still running.
        process.waitForFinished();
        return run;
    }
    run.exit_status = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The environment with the locale given, for a program of its own.
QProcessEnvironment in_locale(const char* locale) {
    QProcessEnvironment environment = without_display();
    // LANGUAGE outranks the locale variables when a translation is chosen, so one inherited from
    // the user would defeat the locale asked for. LC_ALL in turn overrides any single LC_ category
    // that is inherited.
    environment.remove(QStringLiteral("LANGUAGE"));
    for (const char* name : {"LANG", "LC_ALL"})
        environment.insert(QString::fromLatin1(name), QString::fromLatin1(locale));
    return environment;
}

// Exactly one newline, at the very end: "a\n" passes, while "a", "a\nb\n" and the empty text do
// not.
bool is_one_line(const QString& text) {
    return text.endsWith(QLatin1Char('\n')) && text.count(QLatin1Char('\n')) == 1;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot named like another with _data added
// supplies its rows: the test runs once per row and fetches the columns by name. The slots share
// one work folder, and the current folder is its subfolder "folder" from initTestCase to
// cleanupTestCase, so a relative "sub" in a row means folder/sub.
class command_line_test : public QObject {
    Q_OBJECT

private:
    QTemporaryDir work_;
    QString start_folder_;

    // Words of a row's command line: %folder is a folder that exists, %file a plain file,
    // %missing a name that does not exist, all in the test's work folder.
    QStringList words(const QStringList& row) const {
        // The program's own name comes first, as in argv. Tests that start the real program drop
        // it again with mid(1).
        QStringList result{QStringLiteral("/usr/bin/torumea")};
        for (QString word : row) {
            // Replaced anywhere in the word, not only when it is the whole word: "%file/sub"
            // becomes a path that runs through the plain file.
            word.replace(QStringLiteral("%folder"), work_.filePath(QStringLiteral("folder")));
            word.replace(QStringLiteral("%file"), work_.filePath(QStringLiteral("file")));
            word.replace(QStringLiteral("%missing"), work_.filePath(QStringLiteral("missing")));
            result << word;
        }
        return result;
    }

private slots:
    void initTestCase() {
        QVERIFY(work_.isValid());
        QVERIFY(QDir(work_.path()).mkpath(QStringLiteral("folder/sub")));
        // A folder that looks like an option, for the row that reaches it after "--".
        QVERIFY(QDir(work_.path()).mkpath(QStringLiteral("folder/-x")));
        QFile file(work_.filePath(QStringLiteral("file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Relative folders are read against the folder the program starts in.
        start_folder_ = QDir::currentPath();
        // From here on, no argument at all means this folder, and relative names in the rows are
        // looked up in it.
        QVERIFY(QDir::setCurrent(work_.filePath(QStringLiteral("folder"))));
    }
    // Leaves the work folder before work_ removes it on destruction.
    void cleanupTestCase() { QDir::setCurrent(start_folder_); }

    void ledger_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("ledger_folder"); // relative to the work folder
        QTest::newRow("none: the current folder") << QStringList{} << "folder";
        QTest::newRow("absolute folder") << QStringList{"%folder/sub"} << "folder/sub";
        QTest::newRow("relative folder") << QStringList{"sub"} << "folder/sub";
        QTest::newRow("folder with a trailing slash") << QStringList{"sub/"} << "folder/sub";
        // "-platform", "--session" and "-qwindowtitle" each take the next word as their value,
        // "-style=fusion" carries its own and "-reverse" has none. That leaves "sub" as the one
        // folder; if "offscreen", "a1" or "x" were not taken as values, they would count as
        // further folders.
        QTest::newRow("toolkit options around it")
            << QStringList{"-platform", "offscreen", "-style=fusion", "--session", "a1",
                           "-reverse",  "sub",       "-qwindowtitle", "x"}
            << "folder/sub";
        // The same "-x" without the "--" is refused as an unknown option in refused_data().
        QTest::newRow("after --, a folder named like an option")
            << QStringList{"--", "-x"} << "folder/-x";
    }
    void ledger() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, ledger_folder);
        const command_line result = parse_command_line(words(arguments));
        QCOMPARE(result.state, outcome::run);
        // Must hold for the relative rows too, so that the ledger's place does not depend on the
        // current folder later.
        QVERIFY(result.ledger.is_absolute());
        const std::filesystem::path expected =
            std::filesystem::path(work_.filePath(ledger_folder).toStdString()) / "k_cash.dat";
        // Both sides are resolved, as the temporary folder may itself be reached through a link
        // and "sub/" may leave a different spelling of the same path. The weak form is needed
        // because no k_cash.dat exists in these folders.
        QCOMPARE(std::filesystem::weakly_canonical(result.ledger).string(),
                 std::filesystem::weakly_canonical(expected).string());
    }

    // Each row gives the whole message, so a change of wording in the parser has to be made here
    // too. The text has no newline at its end, unlike the version line.
    void refused_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("line");
        QTest::newRow("unknown long option")
            << QStringList{"--frob"} << "torumea: Unknown option 'frob'. See torumea --help.";
        QTest::newRow("unknown short option")
            << QStringList{"-x", "sub"} << "torumea: Unknown option 'x'. See torumea --help.";
        QTest::newRow("Qt's help of its own options is not offered")
            << QStringList{"--help-all"}
            << "torumea: Unknown option 'help-all'. See torumea --help.";
        // As the last word it has nothing after it to take as its value.
        QTest::newRow("toolkit option without its value")
            << QStringList{"sub", "-platform"}
            << "torumea: Missing value after '-platform'. See torumea --help.";
        QTest::newRow("two folders") << QStringList{"sub", "sub"}
                                     << "torumea: one FOLDER at most, not 2. See torumea --help.";
        QTest::newRow("missing folder")
            << QStringList{"%missing"}
            << "torumea: the folder '" + work_.filePath("missing") + "' does not exist.";
        // An empty word is still a folder given, unlike no word at all, which means the current
        // folder.
        QTest::newRow("empty folder name")
            << QStringList{""} << "torumea: the folder '' does not exist.";
        QTest::newRow("a file, not a folder")
            << QStringList{"%file"} << "torumea: '" + work_.filePath("file") + "' is not a folder.";
        // Nothing can exist below a plain file, so this is told as a missing folder and not as "is
        // not a folder", which is kept for the file itself.
        QTest::newRow("a path through a file")
            << QStringList{"%file/sub"}
            << "torumea: the folder '" + work_.filePath("file") + "/sub' does not exist.";
    }
    void refused() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, line);
        const command_line result = parse_command_line(words(arguments));
        QCOMPARE(result.state, outcome::failed);
        // The status of a bad command line; program_without_its_current_folder() expects 1 for a
        // folder lost without any fault in the arguments.
        QCOMPARE(result.exit_status, 2);
        QCOMPARE(result.text, line);
    }

    void answered_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("is_help");
        QTest::newRow("-h") << QStringList{"-h"} << true;
        QTest::newRow("--help") << QStringList{"--help"} << true;
        QTest::newRow("--help with a folder") << QStringList{"sub", "--help"} << true;
        QTest::newRow("-v") << QStringList{"-v"} << false;
        QTest::newRow("--version") << QStringList{"--version"} << false;
        // The question is answered although the folder would be refused on its own, so the answer
        // must win over the check of the folder.
        QTest::newRow("--version with a missing folder")
            << QStringList{"--version", "%missing"} << false;
    }
    void answered() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, is_help);
        const command_line result = parse_command_line(words(arguments));
        QCOMPARE(result.state, outcome::done);
        QCOMPARE(result.exit_status, 0);
        // The version text is fixed and compared whole. Of the help, only the first line and a few
        // parts are checked, which leaves its layout free.
        if (!is_help) {
            QCOMPARE(result.text, version_line());
            return;
        }
        const QStringList lines = result.text.split(QLatin1Char('\n'));
        QCOMPARE(lines.front(), QStringLiteral("Usage: torumea [options] [FOLDER]"));
        for (const char* part : {"-h, --help", "-v, --version", "FOLDER", "k_cash.dat"}) {
            QVERIFY2(result.text.contains(QString::fromLatin1(part)), part);
        }
        // The toolkit's own options are taken but not offered.
        QVERIFY(!result.text.contains(QStringLiteral("platform")));
    }

    // The real program, with no display at all: it answers or refuses before it needs one.
    void program_without_display_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exit_status");
        // Left empty in the rows with status 2, where the test wants no standard output at all and
        // does not use this column.
        QTest::addColumn<QString>("out"); // what standard output starts with
        QTest::newRow("--help") << QStringList{"--help"} << 0 << "Usage: torumea ";
        QTest::newRow("-h") << QStringList{"-h"} << 0 << "Usage: torumea ";
        QTest::newRow("--version") << QStringList{"--version"} << 0 << version_line();
        QTest::newRow("-v") << QStringList{"-v"} << 0 << version_line();
        QTest::newRow("unknown option") << QStringList{"--frob"} << 2 << "";
        QTest::newRow("missing folder") << QStringList{"%missing"} << 2 << "";
        QTest::newRow("two folders") << QStringList{"sub", "sub"} << 2 << "";
    }
    void program_without_display() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exit_status);
        QFETCH(QString, out);
        // QProcess puts the program's name before the arguments itself, so the one from words() is
        // cut off. The program starts in the same folder the test has as its current one, so "sub"
        // means the same to both.
        const finished_run run = run_program(program, words(arguments).mid(1), without_display(),
                                             work_.filePath(QStringLiteral("folder")));
        QCOMPARE(run.exit_status, exit_status);
        // An answer goes to standard output with nothing on standard error; a refusal is the
        // reverse, one line on standard error and nothing on standard output.
        if (exit_status == 0) {
            QVERIFY2(run.out.startsWith(out), qPrintable(run.out));
            QCOMPARE(run.err, QString());
        } else {
            QCOMPARE(run.out, QString());
            QVERIFY2(is_one_line(run.err) && run.err.startsWith(QStringLiteral("torumea: ")),
                     qPrintable(run.err));
        }
    }

    // The real program on the offscreen platform takes its ledger from the folder given: an
    // unreadable ledger there is kept aside at start-up, and nothing appears where it starts.
    void program_uses_the_folder_given_data() {
        QTest::addColumn<QString>("argument");
        // "%ledgers" is filled in by the test and not by words(), since each row gets a start
        // folder of its own.
        QTest::newRow("absolute") << "%ledgers";
        QTest::newRow("relative") << "ledgers";
    }
    void program_uses_the_folder_given() {
        QFETCH(QString, argument);
        // The program starts here while its ledger lies one level down, so a program that ignored
        // its argument would leave files in the wrong place and be noticed.
        QTemporaryDir start;
        QVERIFY(start.isValid());
        const QString ledgers = start.filePath(QStringLiteral("ledgers"));
        QVERIFY(QDir().mkpath(ledgers));
        QFile ledger(ledgers + QStringLiteral("/k_cash.dat"));
        QVERIFY(ledger.open(QIODevice::WriteOnly));
        ledger.write("not a ledger\n");
        // Closed before the program starts, so that the text is on disk when the program reads it.
        ledger.close();
        argument.replace(QStringLiteral("%ledgers"), ledgers);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(start.path());
        process.start(program, {argument});
        QVERIFY(process.waitForStarted());
        // It then waits for the message about the unreadable ledger to be answered.
        const bool kept = QTest::qWaitFor(
            [&] {
                // Also stops when the program has ended, so that an early failure does not cost
                // the full 60 seconds. qWaitFor runs the event loop, through which process learns
                // of that end.
                return QFile::exists(ledgers + QStringLiteral("/k_cash.dat.unreadable")) ||
                       process.state() == QProcess::NotRunning;
            },
            60000);
        // Taken before the kill, after which the program would no longer count as running.
        const bool still_running = process.state() == QProcess::Running;
        process.kill();
        process.waitForFinished();
        QVERIFY2(kept && still_running, process.readAllStandardError().constData());
        // kept is also true when the program merely ended, so the file is looked for by itself.
        QVERIFY(QFile::exists(ledgers + QStringLiteral("/k_cash.dat.unreadable")));
        // Lists plain files only, so the ledgers folder does not count; a k_cash.dat or anything
        // written beside it here would.
        QCOMPARE(QDir(start.path()).entryList(QDir::Files), QStringList());
    }

    // A folder named in bytes that are not UTF-8 (Shift_JIS from an old archive) is found.
    void folder_named_in_another_encoding() {
        // Built as a byte string and passed through argv, because a QString could not carry these
        // bytes unchanged, and words() makes QStrings.
        const std::string name = work_.filePath(QStringLiteral("folder")).toStdString() +
                                 "/\x8a\x94\x8e\xae"; // 株式 in Shift_JIS
        QVERIFY(std::filesystem::create_directory(name));
        // argv holds pointers to writable characters, so the words are kept in strings of their
        // own that outlive the call.
        std::string program_word = "torumea";
        std::string folder_word = name;
        char* argv[] = {program_word.data(), folder_word.data(), nullptr};
        const command_line result = read_command_line(2, argv);
        QCOMPARE(result.state, outcome::run);
        // Compared byte for byte: the name must come through without being decoded and encoded
        // again.
        QCOMPARE(result.ledger.string(), name + "/k_cash.dat");
    }

    void program_without_its_current_folder() {
        QTemporaryDir parent;
        QVERIFY(parent.isValid());
        const QString gone = parent.filePath(QStringLiteral("gone"));
        QVERIFY(QDir().mkpath(gone));
        // The shell enters the folder, removes it and becomes the program, which so starts in a
        // folder that no longer exists. After the script, "sh" fills $0, the folder is $1 and the
        // program $2. The && keeps the program from starting if a step fails, and exec makes the
        // exit status the program's own.
        const finished_run run = run_program(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("cd \"$1\" && rmdir \"$1\" && exec \"$2\""),
             QStringLiteral("sh"), gone, program},
            without_display(), parent.path());
        QCOMPARE(run.exit_status, 1);
        QCOMPARE(run.out, QString());
        QVERIFY2(is_one_line(run.err) &&
                     run.err.startsWith(QStringLiteral("torumea: the current folder cannot be "
                                                       "found: ")),
                 qPrintable(run.err));
    }
    // The real program speaks the user's language on the command line: Japanese under a
    // Japanese locale, from its own translations and Qt's, English under any other.
    void program_speaks_the_locales_language_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("parts"); // of what the program writes
        // Words of the other language, which catch an output that is only partly translated even
        // though all the expected parts are there.
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("--help, Japanese")
            << "ja_JP.UTF-8" << QStringList{"--help"}
            << QStringList{"使い方: torumea [オプション] [フォルダー]\n",
                           "株式売買の手数料・譲渡税・損益分岐点の計算",
                           "オプション:",
                           "-h, --help",
                           "このヘルプを表示して終了します。",
                           "-v, --version",
                           "k_cash.dat"}
            << QStringList{"Usage", "Shows", "Options:", "The ledger"};
        QTest::newRow("--help, English")
            << "C.UTF-8" << QStringList{"--help"}
            << QStringList{"Usage: torumea [options] [FOLDER]\n",
                           "Options:", "Shows this help and exits.", "k_cash.dat"}
            << QStringList{"使い方", "オプション"};
        QTest::newRow("unknown option, Japanese")
            << "ja_JP.UTF-8" << QStringList{"--frob"}
            << QStringList{"torumea: 'frob' は未知のオプションです。詳しくは torumea --help "
                           "をご覧ください。\n"}
            << QStringList{"Unknown", "See"};
        // The 2 is the number of folders given, put into the translated sentence; the absent
        // "FOLDER" shows that the English placeholder is translated as well.
        QTest::newRow("two folders, Japanese")
            << "ja_JP.UTF-8" << QStringList{"sub", "sub"}
            << QStringList{"torumea: フォルダーは 1 つまでです（2 つ指定されました）。"}
            << QStringList{"FOLDER"};
        QTest::newRow("missing folder, Japanese")
            << "ja_JP.UTF-8" << QStringList{"%missing"}
            << QStringList{"torumea: フォルダー「" + work_.filePath("missing") + "」はありません。"}
            << QStringList{"does not exist"};
        QTest::newRow("unknown option, English")
            << "C.UTF-8" << QStringList{"--frob"}
            << QStringList{"torumea: Unknown option 'frob'. See torumea --help.\n"}
            << QStringList{"未知"};
    }
    // The exit status is not checked here. A program that did not finish leaves both texts empty
    // and so fails on the first part looked for.
    void program_speaks_the_locales_language() {
        QFETCH(QString, locale);
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, parts);
        QFETCH(QStringList, absent);
        const finished_run run =
            run_program(program, words(arguments).mid(1), in_locale(qPrintable(locale)),
                        work_.filePath(QStringLiteral("folder")));
        // Help comes on standard output and refusals on standard error; joined, one check serves
        // both kinds of row.
        const QString written = run.out + run.err;
        for (const QString& part : parts) QVERIFY2(written.contains(part), qPrintable(written));
        for (const QString& part : absent) QVERIFY2(!written.contains(part), qPrintable(written));
    }
};

// Runs the tests with a QCoreApplication and no GUI, so the test itself needs no display, while
// the event loop that qWaitFor uses is still there.
QTEST_GUILESS_MAIN(command_line_test)
#include "command_line_test.moc"
