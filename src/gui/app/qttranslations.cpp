/*
 * Keeps at most one Qt translator installed: a call drops the old one, then loads another only for
 * Chinese.
 */
#include "gui/app/qttranslations.h"

#include "core/base/log.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace {

// Owns the installed translator, as QCoreApplication keeps only a pointer to it; null while none
// is installed.
std::unique_ptr<QTranslator> g_qtTranslator;

} // namespace

bool InstallQtTranslations(int langBase, const QString& folder)
{
    // Dropped before the language check, so a change from 100000 to another base also uninstalls
    // it.
    if (g_qtTranslator) {
        QCoreApplication::removeTranslator(g_qtTranslator.get());
        g_qtTranslator.reset();
    }
    if (langBase != 100000)
        return true;
    const QString path = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    auto translator = std::make_unique<QTranslator>();
    // qt_zh_CN pulls in qtbase_zh_CN, which holds the buttons and the file dialog.
    if (!translator->load(QStringLiteral("qt_zh_CN"), path) &&
        !translator->load(QStringLiteral("qtbase_zh_CN"), path)) {
        qCWarning(lcOlvy) << "Qt's Chinese translation is not in" << path
                          << "(package qt6-translations-l10n); standard buttons stay English";
        return false;
    }
    QCoreApplication::installTranslator(translator.get());
    // The move keeps the object's address, so the pointer installed above stays valid.
    g_qtTranslator = std::move(translator);
    return true;
}
