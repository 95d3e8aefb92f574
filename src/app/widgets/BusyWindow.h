#pragma once

#include <QWidget>

namespace vandri::app {

// The small window shown while the update manifest is fetched, before the main window is.
class BusyWindow : public QWidget {
  Q_OBJECT
 public:
  explicit BusyWindow(const QString& text);
};

}  // namespace vandri::app
