#include "ui/toolkit/help.h"

#include "ui/toolkit/help_window.h"
#include "ui/toolkit/toolkit.h"

#include <QDir>
#include <QFileInfo>

namespace torumea {

namespace {

const char* const help_file = "Zanfo.hlp";
// From the program's folder to the manual's, as CMake installs them (bin and
// share/doc/torumea/manual under one prefix) and lays them out in the build tree.
const char* const manual_index = TORUMEA_MANUAL_FROM_PROGRAM "/index.html";

} // namespace

QString help_document(const QString& folder) {
    const QDir dir(folder);
    for (const char* candidate : {help_file, manual_index}) {
        const QFileInfo file(dir.filePath(QString::fromUtf8(candidate)));
        if (file.isFile()) return QDir::cleanPath(file.absoluteFilePath());
    }
    return {};
}

void open_help_document(QWidget* parent, const QString& document) {
    if (document.isEmpty()) return;
    if (QFileInfo(document).fileName() == QString::fromUtf8(help_file))
        open_document(document);
    else
        show_help_window(parent, document);
}

void open_help(QWidget* parent) {
    // The ledger's place was fixed at start-up, so the current directory is left alone.
    open_help_document(parent, help_document(program_folder()));
}

} // namespace torumea
