/*
 * Shared helpers for the settings dialogs: window flags, a fixed size with name and caption, and a
 * confirm/cancel row.
 */
#include "app/SettingsDialogFrame.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace vandri::app {

Qt::WindowFlags SettingsDialogFlags(bool onTop) {
  // CustomizeWindowHint with only the title hint keeps the title bar but drops its buttons.
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (onTop) flags |= Qt::WindowStaysOnTopHint;
  return flags;
}

void SetUpSettingsDialog(QDialog& dialog, const QString& name, const QString& caption) {
  dialog.setObjectName(name);
  dialog.setWindowTitle(caption);
  dialog.setFixedSize(400, 300);
  // The dialog deletes itself when closed, so it must be heap-allocated and not used after
  // closing.
  dialog.setAttribute(Qt::WA_DeleteOnClose);
}

DialogButtons AddDialogButtons(QDialog& dialog, const QString& okText) {
  // The row layout is returned unattached; the caller must place it in the dialog's layout.
  DialogButtons buttons{new QPushButton(okText, &dialog), new QPushButton("取消", &dialog),
                        new QHBoxLayout};
  buttons.row->addStretch();
  buttons.row->addWidget(buttons.ok);
  buttons.row->addWidget(buttons.cancel);
  buttons.ok->setObjectName("ButtonOK");
  buttons.ok->setDefault(true);
  buttons.cancel->setObjectName("ButtonCancel");
  // Cancel is not auto-default, so Enter goes to the confirm button.
  buttons.cancel->setAutoDefault(false);
  QObject::connect(buttons.cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  return buttons;
}

}  // namespace vandri::app
