#include "app/main/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace vandri::app {

QLocale QtTextsLocale(const QLocale& system) {
  if (system.language() == QLocale::Chinese) return system;
  return QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
}

bool InstallQtTranslations(QCoreApplication& app, const QLocale& system) {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  auto* translator = new QTranslator(&app);
  // A Chinese of its own that Qt has no texts for (Hong Kong, say) falls back to the mainland's.
  for (const QLocale& locale : {QtTextsLocale(system), QtTextsLocale(QLocale(QLocale::C))}) {
    if (translator->load(locale, "qtbase", "_", folder)) {
      app.installTranslator(translator);
      return true;
    }
  }
  delete translator;
  return false;
}

}  // namespace vandri::app
