/*
 * A notice frame drawn as a child of the window, hidden until it is asked for. Show sets the title
 * and text, places the frame at the lower right, raises it, and starts a single-shot timer whose
 * timeout hides it. A click hides it early. Title and Text read back what is currently shown.
 */
#include "app/platform/InWindowNotice.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace vandri::app {
namespace {

constexpr int kWidth = 300;
constexpr int kMargin = 28;  // above the status bar

}  // namespace

InWindowNotice::InWindowNotice(QWidget* window)
    : QFrame(window), title_(new QLabel(this)), text_(new QLabel(this)), timer_(new QTimer(this)) {
  setObjectName("InWindowNotice");
  setFrameShape(QFrame::Box);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::ToolTipBase);
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  text_->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title_);
  layout->addWidget(text_);
  timer_->setSingleShot(true);
  // Starting the timer again in Show restarts it, so a second notice gets its full time.
  connect(timer_, &QTimer::timeout, this, &QWidget::hide);
  hide();
}

void InWindowNotice::Show(const QString& title, const QString& text, int milliseconds) {
  title_->setText(title);
  text_->setText(text);
  // The frame is placed on every Show, because the window may have been resized and the height
  // depends on the text.
  Place();
  show();
  raise();
  timer_->start(milliseconds);
}

QString InWindowNotice::Title() const {
  return title_->text();
}
QString InWindowNotice::Text() const {
  return text_->text();
}

void InWindowNotice::mousePressEvent(QMouseEvent*) {
  hide();
}

void InWindowNotice::Place() {
  // The width is fixed first, so word wrap decides the height that adjustSize picks.
  setFixedWidth(kWidth);
  adjustSize();
  const QWidget* window = parentWidget();
  // The frame sits 8 px from the right and kMargin from the bottom. In an 800×600 window, a notice
  // 80 px tall lands at (492, 492).
  move(window->width() - width() - 8, window->height() - height() - kMargin);
}

}  // namespace vandri::app
