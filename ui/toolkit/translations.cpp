/*
 * Loads the listed catalogues into translators owned by the application when the system language
 * is Japanese, and leaves the application untouched otherwise.
 */
#include "ui/toolkit/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace torumea {

namespace {

// Qt's own translations, where Qt was installed with them (Debian: qt6-translations-l10n),
// and the program's, built into it.
struct translation_file {
    const char* name;
    bool from_qt;
};
constexpr translation_file files[] = {{"qtbase", true}, {"torumea", false}};

bool wants_japanese() {
    return QLocale::system().language() == QLocale::Japanese;
}

} // namespace

void install_translations(QCoreApplication& app) {
    if (!wants_japanese()) return;
    const QString marker = QStringLiteral("torumea_translator");
    // Each translator carries the marker as its object name, so one kept from an earlier call ends
    // this one. If none loaded then, a later call tries again.
    if (app.findChild<QTranslator*>(marker, Qt::FindDirectChildrenOnly)) return;
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    for (const translation_file& file : files) {
        auto* translator = new QTranslator(&app);
        translator->setObjectName(marker);
        const QString folder = file.from_qt ? QLibraryInfo::path(QLibraryInfo::TranslationsPath)
                                            : QStringLiteral(":/i18n");
        // Qt appends the locale to the name, trying forms such as torumea_ja. A translator that
        // fails to load is deleted, so it leaves no marker behind.
        if (translator->load(japanese, QString::fromLatin1(file.name), QStringLiteral("_"), folder))
            app.installTranslator(translator);
        else
            delete translator;
    }
}

} // namespace torumea
