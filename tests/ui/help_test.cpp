// ヘルプ → 目次: which document it opens, and the manual the build tree holds beside the
// program as the package installs it.
#include "tests/ui/ui_test_support.h"

#include "ui/toolkit/help.h"

#include <QAbstractTextDocumentLayout>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace torumea;
using namespace torumea::testing;

namespace {

const QString program_folder_in_build = QStringLiteral(TORUMEA_PROGRAM_FOLDER);

QString read_all(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

class help_test : public QObject {
    Q_OBJECT

private slots:
    void the_manual_is_found_beside_the_built_program() {
        const QString index = help_document(program_folder_in_build);
        QVERIFY2(index.endsWith(QStringLiteral("/share/doc/torumea/manual/index.html")),
                 qPrintable(index));
        QVERIFY(QFileInfo(index).isFile());
    }

    // Every window, the rates and the ledger, and the windows of the trade journal, each a
    // section of its own; the pictures and the style sheet it names are beside it.
    void the_manual_covers_the_program() {
        const QString index = help_document(program_folder_in_build);
        const QString html = read_all(index);
        QVERIFY(html.contains(QStringLiteral("<html lang=\"ja\">")));
        for (const char* section :
             {"main\">メインウィンドウ", "buy\">買い付け", "sell\">売り付け", "in-out\">入出金",
              "fee\">手数料設定", "tax\">譲渡税の設定", "rates\">今日の税率",
              "ledger\">台帳ファイル", "keys\">キー操作", "history\">取引履歴",
              "holdings\">保有銘柄", "statement\">年間損益", "exit-table\">価格表"})
            QVERIFY2(html.contains(QStringLiteral("<h2 id=\"") + QString::fromUtf8(section)),
                     section);
        const QRegularExpression linked(QStringLiteral("(?:src|href)=\"([^\"#:]+)\""));
        QStringList missing;
        for (const QRegularExpressionMatch& match : linked.globalMatch(html))
            if (!QFileInfo(QFileInfo(index).dir().filePath(match.captured(1))).isFile())
                missing << match.captured(1);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    }

    // Without a web browser too: the manual in the program's own window, its pictures drawn
    // and its links followed there, Escape closing it, and one window however often it is
    // asked for.
    void the_manual_opens_in_the_programs_own_window() {
        QWidget owner;
        owner.show();
        const QString index = help_document(program_folder_in_build);
        open_help_document(&owner, index);
        settle();
        auto* window = find<QDialog>(&owner, "help");
        QVERIFY(window && window->isVisible());
        auto* view = find<QTextBrowser>(window, "help_view");
        QCOMPARE(view->documentTitle(), QStringLiteral("トルメア 操作説明書"));
        QVERIFY(view->toPlainText().contains(QStringLiteral("メインウィンドウ")));
        const QVariant picture =
            view->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("main.png")));
        QVERIFY(!picture.isNull());
        // The widest picture fits the page: the manual reads without scrolling sideways.
        QVERIFY2(view->document()->size().width() <= view->viewport()->width(),
                 qPrintable(QStringLiteral("%1 > %2")
                                .arg(view->document()->size().width())
                                .arg(view->viewport()->width())));

        // The contents' link to the holdings, clicked.
        QTextCursor link;
        for (QTextBlock block = view->document()->begin(); block.isValid() && link.isNull();
             block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().anchorHref() == QStringLiteral("#holdings")) {
                    link = QTextCursor(view->document());
                    link.setPosition(it.fragment().position() + 1);
                    break;
                }
        QVERIFY(!link.isNull());
        view->setTextCursor(link);
        view->ensureCursorVisible();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->cursorRect(link).center());
        settle();
        QCOMPARE(view->source().fragment(), QStringLiteral("holdings"));
        QVERIFY(find<QPushButton>(window, "k_back")->isEnabled());

        open_help_document(&owner, index);
        settle();
        QCOMPARE(owner.findChildren<QDialog*>(QStringLiteral("help")).size(), 1);
        QTest::keyClick(view, Qt::Key_Escape);
        settle();
        QVERIFY(!window->isVisible());
    }

    // A help file of the old kind in the program's folder is opened rather than the manual.
    void a_help_file_beside_the_program_comes_first() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QCOMPARE(help_document(folder.path()), QString());
        QFile file(folder.filePath(QStringLiteral("Zanfo.hlp")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QCOMPARE(help_document(folder.path()),
                 QDir::cleanPath(folder.filePath(QStringLiteral("Zanfo.hlp"))));
    }
};

TORUMEA_UI_TEST_MAIN(help_test)
#include "help_test.moc"
