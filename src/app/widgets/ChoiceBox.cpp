/*
 * A QComboBox whose entries carry a hidden value as item data: Fill loads the texts and values,
 * and Value and SetValue read and select by that value. The box's tool tip follows the current
 * text. The popup is widened to its widest entry before it opens. ClosedUp follows the popup
 * closing, and Left follows a focus loss that the popup did not cause.
 */
#include "app/widgets/ChoiceBox.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QScrollBar>

namespace vandri::app {

ChoiceBox::ChoiceBox(const QString& name, QWidget* parent) : QComboBox(parent) {
  setObjectName(name);
  // Long theme names would otherwise widen the dialog.
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(10);
  // After Fill selects nothing, the current text is empty, so the tool tip is cleared too.
  connect(this, &QComboBox::currentIndexChanged, this, [this] { setToolTip(currentText()); });
}

void ChoiceBox::Fill(const DropDown& choices) {
  clear();
  for (std::size_t i = 0; i < choices.items.size(); ++i) {
    const QString text = QString::fromStdString(choices.items[i]);
    const QString value =
        i < choices.values.size() ? QString::fromStdString(choices.values[i]) : QString();
    addItem(text, value);
    setItemData(count() - 1, text, Qt::ToolTipRole);
  }
  // Fill always ends with no selection, so a caller sets one with SetValue.
  setCurrentIndex(-1);
}

QString ChoiceBox::Value() const {
  return currentIndex() < 0 ? QString() : currentData().toString();
}

void ChoiceBox::SetValue(const QString& value) {
  // findData gives -1 when no entry holds the value, which clears the selection.
  setCurrentIndex(findData(value));
}

void ChoiceBox::showPopup() {
  QAbstractItemView* list = view();
  int width = list->sizeHintForColumn(0) + 2 * list->frameWidth();
  // A scroll bar appears only when the entries outnumber maxVisibleItems, so only then is its
  // width added.
  if (count() > maxVisibleItems()) width += list->verticalScrollBar()->sizeHint().width();
  list->setMinimumWidth(width);
  QComboBox::showPopup();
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
