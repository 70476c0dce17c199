#include "ui/journal/statement_opener.h"

#include "ui/texts/messages.h"
#include "ui/texts/statement_texts.h"
#include "ui/toolkit/toolkit.h"

#include <QCoreApplication>
#include <QLibrary>

namespace torumea {

namespace {

statement_runner& registered_runner() {
    static statement_runner runner = nullptr;
    return runner;
}

// Beside the program: the same path from its folder in the build tree as installed.
QString module_path() {
    return QCoreApplication::applicationDirPath() +
           QStringLiteral("/" TORUMEA_MODULES_FROM_PROGRAM "/torumea_statement.so");
}

} // namespace

void register_statement_runner(statement_runner runner) {
    registered_runner() = runner;
}

void open_statement(QWidget* parent, journal& book) {
    if (!registered_runner()) {
        // Kept loaded for the rest of the run: its window may open again.
        QLibrary module(module_path());
        if (!module.load()) {
            show_warning(parent, statement_caption(),
                         statement_module_failed_text(module.errorString()));
            return;
        }
    }
    if (registered_runner()) registered_runner()(parent, book);
}

} // namespace torumea
