// The program's own help window: the Japanese manual in a text browser, so help opens on every
// desktop, with or without a web browser.
#pragma once

#include <QDialog>

class QTextBrowser;

namespace torumea {

class help_window : public QDialog {
public:
    // Shows the page at path; its links and pictures are found beside it.
    help_window(QWidget* parent, const QString& path);

private:
    QTextBrowser* view_ = nullptr;
};

// The one help window of parent, made on first use and raised again afterwards.
void show_help_window(QWidget* parent, const QString& path);

} // namespace torumea
