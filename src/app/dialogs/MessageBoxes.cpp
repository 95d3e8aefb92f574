/*
 * Builds message boxes that open window-modal without a nested event loop and free themselves once
 * closed; both functions build a box and pass it through one helper that finishes and opens it.
 */
#include "app/dialogs/MessageBoxes.h"

namespace vandri::app {

namespace {

QMessageBox* Open(QMessageBox* box, const QString& more) {
  // An empty `more` leaves the box with no informative text at all.
  if (!more.isEmpty()) box->setInformativeText(more);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
  return box;
}

}  // namespace

QMessageBox* OpenMessage(QWidget* parent, const QString& caption, const QString& text,
                         QMessageBox::Icon icon, const QString& more) {
  return Open(new QMessageBox(icon, caption, text, QMessageBox::Ok, parent), more);
}

QMessageBox* OpenQuestion(QWidget* parent, const QString& caption, const QString& text,
                          const QString& more) {
  return Open(new QMessageBox(QMessageBox::Question, caption, text,
                              QMessageBox::Yes | QMessageBox::No, parent),
              more);
}

}  // namespace vandri::app
