#pragma once

#include <QComboBox>
#include <QString>

#include "core/data/Table.h"

namespace vandri::app {

// A drop-down list of shown texts with hidden values: its value is the hidden value of the
// selected entry (empty when none is), and setting a value selects the first entry holding it
// (none when no entry does). It says when its list closes and when it loses the focus.
//
// The box itself may be too narrow for its texts: the open list is as wide as its widest
// entry, and the box and every entry carry their whole text as a tool tip.
class ChoiceBox : public QComboBox {
  Q_OBJECT
 public:
  explicit ChoiceBox(const QString& name, QWidget* parent = nullptr);

  // Replaces the entries; nothing is selected afterwards.
  void Fill(const DropDown& choices);
  QString Value() const;
  void SetValue(const QString& value);
  void showPopup() override;
  void hidePopup() override;

 signals:
  void ClosedUp();
  void Left();

 protected:
  void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace vandri::app
