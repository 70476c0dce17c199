// Start-up of a bare Qt window with a menu bar, shown and ended the same way as
// startup_torumea: the floor any Qt Widgets program of this kind starts from. A Japanese
// program's bare window has its menu in Japanese, and so pays for a Japanese font as every
// such program must; startup_bare_latin, built from the same source, is the bare window of a
// program in Latin script, reported beside it.
#include "bench/exit_once_painted.h"

#include <QApplication>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const exit_once_painted ends(app);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* menu_bar = new QMenuBar(&window);
#ifdef TORUMEA_BARE_LATIN
    menu_bar->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("&Quit"));
#else
    menu_bar->addMenu(QStringLiteral("ファイル(&F)"))->addAction(QStringLiteral("終了(&X)"));
#endif
    layout->setMenuBar(menu_bar);
    window.resize(191, 160);
    window.show();
    return app.exec();
}
