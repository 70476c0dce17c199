// The program in the user's language where it has a translation: Qt's own texts (context
// menus, file and print dialogs, the command line parser's messages) and the program's
// command-line texts, under a Japanese locale; English, as written, under any other.
#pragma once

class QCoreApplication;

namespace torumea {

// Installs the translators into the application, once; nothing under a locale without a
// translation, or where a translation file is missing.
void install_translations(QCoreApplication&);

} // namespace torumea
