#include "app/dialogs/MessageBoxes.h"

namespace vandri::app {

QMessageBox* OpenMessage(QWidget* parent, const QString& caption, const QString& text,
                         QMessageBox::Icon icon) {
  auto* box = new QMessageBox(icon, caption, text, QMessageBox::Ok, parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
  return box;
}

QMessageBox* OpenQuestion(QWidget* parent, const QString& caption, const QString& text) {
  auto* box = new QMessageBox(QMessageBox::Question, caption, text,
                              QMessageBox::Yes | QMessageBox::No, parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
  return box;
}

}  // namespace vandri::app
