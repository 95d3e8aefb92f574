/*
 * A QLabel made to act as a link: its palette's text colour switches on mouse enter and leave, and
 * a left-button release inside it emits clicked.
 */
#include "app/widgets/LinkLabel.h"

#include <QMouseEvent>

namespace vandri::app {

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setCursor(Qt::PointingHandCursor);
  SetColour(Qt::black);
}

void LinkLabel::enterEvent(QEnterEvent* event) {
  SetColour(Qt::red);
  QLabel::enterEvent(event);
}

void LinkLabel::leaveEvent(QEvent* event) {
  SetColour(Qt::black);
  QLabel::leaveEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  // Checking the release point means a press dragged off the label does not count as a click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit clicked();
  QLabel::mouseReleaseEvent(event);
}

void LinkLabel::SetColour(Qt::GlobalColor colour) {
  QPalette p = palette();
  p.setColor(QPalette::WindowText, colour);
  setPalette(p);
}

}  // namespace vandri::app
