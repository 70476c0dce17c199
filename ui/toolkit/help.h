// ヘルプ → 目次: the help file of the program's folder where there is one, with the desktop's
// handler, else the Japanese manual installed with the program, in a help window of its own.
#pragma once

#include <QString>

class QWidget;

namespace torumea {

// What 目次 opens for a program in folder: Zanfo.hlp there, else the manual's index page
// at its place beside the program (share/doc/torumea/manual, as installed and in the build
// tree); empty when there is neither.
QString help_document(const QString& folder);

// Opens a document help_document() found: Zanfo.hlp with the desktop's handler for its type,
// the manual in the program's help window over parent. Nothing happens for an empty one.
void open_help_document(QWidget* parent, const QString& document);

// open_help_document() of the program's own folder.
void open_help(QWidget* parent);

} // namespace torumea
