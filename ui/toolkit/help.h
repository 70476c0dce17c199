// ヘルプ → 目次: the help file of the program's folder where there is one, else the Japanese
// manual installed with the program.
#pragma once

#include <QString>

namespace torumea {

// What 目次 opens for a program in folder: Zanfo.hlp there, else the manual's index page
// at its place beside the program (share/doc/torumea/manual, as installed and in the build
// tree); empty when there is neither.
QString help_document(const QString& folder);

// Opens help_document() of the program's own folder with the desktop's handler for its type:
// the browser, for the manual. Nothing happens when there is none.
void open_help();

} // namespace torumea
