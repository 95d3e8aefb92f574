/*
 * Picks the program's font family and sets it at 9 points on the whole application: the first of
 * three SimSun names that is installed, else a family for Simplified Chinese, else the
 * application's current family.
 */
#include "app/main/AppFont.h"

#include <QApplication>
#include <QFontDatabase>

namespace vandri::app {

void ApplyProgramFont(QApplication& app) {
  const QStringList installed = QFontDatabase::families();
  QString family;
  for (const char* wanted : {"宋体", "SimSun", "NSimSun"}) {
    if (installed.contains(QString::fromUtf8(wanted))) {
      family = QString::fromUtf8(wanted);
      break;
    }
  }
  // None of the three is installed. WenQuanYi Micro Hei is taken when it is among the Simplified
  // Chinese families, else the first of them, else the font the application already has.
  if (family.isEmpty()) {
    const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    family = chinese.contains("WenQuanYi Micro Hei") ? QString("WenQuanYi Micro Hei")
             : chinese.isEmpty()                     ? app.font().family()
                                                     : chinese.first();
  }
  QFont font(family, 9);
  app.setFont(font);
}

}  // namespace vandri::app
