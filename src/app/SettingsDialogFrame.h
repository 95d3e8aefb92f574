#pragma once

#include <QDialog>
#include <QString>

class QHBoxLayout;
class QPushButton;

namespace vandri::app {

// The frame the three settings dialogs share: 400 × 300, fixed, no buttons on the title bar,
// centred on the main window, released when closed.
Qt::WindowFlags SettingsDialogFlags(bool onTop);
void SetUpSettingsDialog(QDialog& dialog, const QString& name, const QString& caption);

// The confirm and cancel buttons, right-aligned in `row`; cancel rejects.
struct DialogButtons {
  QPushButton* ok;
  QPushButton* cancel;
  QHBoxLayout* row;
};
DialogButtons AddDialogButtons(QDialog& dialog, const QString& okText);

}  // namespace vandri::app
