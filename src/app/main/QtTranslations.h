#pragma once

#include <QLocale>

class QCoreApplication;

namespace vandri::app {

// The language of Qt's own texts (standard buttons, context menus, file choosers): the system's
// when it is a Chinese one, else Simplified Chinese, since every text of the program is.
QLocale QtTextsLocale(const QLocale& system);

// Installs Qt's translations for that language from the system's Qt translations folder; false
// when none could be loaded (Qt's texts then stay English).
bool InstallQtTranslations(QCoreApplication& app, const QLocale& system = QLocale::system());

}  // namespace vandri::app
