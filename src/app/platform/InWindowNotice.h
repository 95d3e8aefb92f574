#pragma once

#include <QFrame>

class QLabel;
class QTimer;

namespace vandri::app {

// A balloon drawn inside the window, at its lower right corner, for a desktop that offers
// neither a tray nor notifications.
class InWindowNotice : public QFrame {
  Q_OBJECT
 public:
  explicit InWindowNotice(QWidget* window);

  void Show(const QString& title, const QString& text, int milliseconds);
  QString Title() const;
  QString Text() const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void Place();

  QLabel* title_;
  QLabel* text_;
  QTimer* timer_;
};

}  // namespace vandri::app
