#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <initializer_list>
#include <variant>

#include "app/dialogs/MessageBoxes.h"

class QHBoxLayout;
class QPushButton;

namespace vandri::app {

// The frame the three settings dialogs share: 400 × 300, fixed, no buttons on the title bar,
// centred on the main window, released when closed.
Qt::WindowFlags SettingsDialogFlags(bool onTop);
void SetUpSettingsDialog(QDialog& dialog, const QString& name, const QString& caption);

// The confirm and cancel buttons; cancel rejects.
struct DialogButtons {
  QPushButton* ok;
  QPushButton* cancel;
};
// The groups from top to bottom, then the two buttons at the bottom right.
DialogButtons LayOutSettingsDialog(QDialog& dialog, std::initializer_list<QWidget*> groups,
                                   const QString& okText);

// What a confirm does with the record collected from the controls: a message naming the control
// that lacks a value, or `confirm`'s save. True when the dialog may close.
template <class Record>
bool ConfirmCollected(QDialog& dialog, const std::variant<Record, QString>& collected,
                      const std::function<bool(const Record&)>& confirm) {
  if (const auto* missing = std::get_if<QString>(&collected)) {
    OpenMessage(&dialog, kCaptionNotice, *missing);
    return false;
  }
  return !confirm || confirm(std::get<Record>(collected));
}

}  // namespace vandri::app
