// Start-up of a bare Qt window with a menu bar, shown and ended the same way as
// startup_torumea: the floor any Qt Widgets program of this kind starts from.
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
    menu_bar->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("&Quit"));
    layout->setMenuBar(menu_bar);
    window.resize(191, 160);
    window.show();
    return app.exec();
}
