#include "app/widgets/ChoiceBox.h"

#include <QFocusEvent>

namespace vandri::app {

ChoiceBox::ChoiceBox(const QString& name, QWidget* parent) : QComboBox(parent) {
  setObjectName(name);
  // Long theme names would otherwise widen the dialog.
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(10);
}

void ChoiceBox::Fill(const DropDown& choices) {
  clear();
  for (std::size_t i = 0; i < choices.items.size(); ++i) {
    addItem(QString::fromStdString(choices.items[i]), QString::fromStdString(choices.values[i]));
  }
  setCurrentIndex(-1);
}

QString ChoiceBox::Value() const {
  return currentIndex() < 0 ? QString() : currentData().toString();
}

void ChoiceBox::SetValue(const QString& value) {
  setCurrentIndex(findData(value));
}

void ChoiceBox::hidePopup() {
  QComboBox::hidePopup();
  emit ClosedUp();
}

void ChoiceBox::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  // Its own list opening takes the focus too; that is not leaving.
  if (event->reason() != Qt::PopupFocusReason) emit Left();
}

}  // namespace vandri::app
