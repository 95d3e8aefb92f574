#pragma once

#include <QLabel>

namespace vandri::app {

// A label that acts as a link: red while the mouse is over it, black again when it leaves,
// and clicked() on a left click.
class LinkLabel : public QLabel {
  Q_OBJECT
 public:
  explicit LinkLabel(const QString& text, QWidget* parent = nullptr);

 signals:
  void clicked();

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void SetColour(Qt::GlobalColor colour);
};

}  // namespace vandri::app
