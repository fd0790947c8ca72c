/*
 * Loads a translation and installs it in the application, which owns the translator; a failed load
 * installs nothing and returns false.
 */
#include "core/platform/translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace mokuji {

bool install_qt_translation(QCoreApplication &app)
{
    // Owned by the application, so it lives as long as the texts it gives.
    auto *translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_ja"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Without this the unused translator would stay a child of the application until it ends.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

bool install_tool_translation(QCoreApplication &app)
{
    // Only the first preferred language counts; an empty list gives an empty string, so English is
    // loaded.
    if (QLocale::system().uiLanguages().value(0).startsWith(QLatin1String("ja")))
        return false;
    auto *translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral(":/i18n/mokuji_en.qm"))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace mokuji
