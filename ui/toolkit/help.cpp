#include "ui/toolkit/help.h"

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

void open_help() {
    // The ledger's place was fixed at start-up, so the current directory is left alone.
    const QString document = help_document(program_folder());
    if (!document.isEmpty()) open_document(document);
}

} // namespace torumea
