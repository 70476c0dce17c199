// Opens the year's statement window. Its code, with Qt Charts, Qt's OpenGL modules and
// PrintSupport that only it uses, is a module of its own loaded on the window's first opening:
// the loader binds every symbol of a linked library at start, used or not.
#pragma once

#include "core/journal/journal.h"

class QWidget;

namespace torumea {

using statement_runner = void (*)(QWidget* parent, journal&);

// Called by the statement's code as it is loaded, or at start where it is linked in.
void register_statement_runner(statement_runner);

// Shows the statement window modally, loading its module first when it is not yet there;
// tells the user when the module cannot be loaded.
void open_statement(QWidget* parent, journal&);

} // namespace torumea
