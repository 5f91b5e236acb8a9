#pragma once
// Qt's own texts (standard buttons, the file dialogs, context menus of edits) in the language
// the program runs in.

#include <QString>

// Installs Qt's translation of the language base (100000 Chinese, otherwise English, which needs
// none) into the application, replacing one installed before. The translations come from Qt's
// own folder (Debian's qt6-translations-l10n) or, when given, from folder. False when the
// language needs a translation and none loads; Qt's texts then stay English.
bool InstallQtTranslations(int langBase, const QString& folder = QString());
