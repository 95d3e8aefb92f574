/*
 * Builds a fixed-size dialog that has a title bar without its buttons and shows the given text
 * over a progress bar with no end; closing the window deletes it.
 */
#include "app/widgets/BusyWindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace vandri::app {

BusyWindow::BusyWindow(const QString& text)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("BusyWindow");
  setWindowTitle("QQ魔法Vandri");
  setAttribute(Qt::WA_DeleteOnClose);
  auto* bar = new QProgressBar;
  bar->setRange(0, 0);  // no end known: the bar keeps moving
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(text));
  layout->addWidget(bar);
  setFixedSize(260, 80);
}

}  // namespace vandri::app
