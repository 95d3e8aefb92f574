/*
 * Builds the frame the settings dialogs share: window flags, a fixed 400 × 300 size, the object
 * name and caption, then a vertical layout of the caller's groups above a right-aligned confirm
 * and cancel row. Callers pass the flags at construction, then call SetUpSettingsDialog, then
 * LayOutSettingsDialog. Only cancel is wired here, so what confirm does is left to the caller.
 */
#include "app/dialogs/SettingsDialogFrame.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vandri::app {

Qt::WindowFlags SettingsDialogFlags(bool onTop) {
  // CustomizeWindowHint with only WindowTitleHint leaves a title bar that has no system buttons.
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (onTop) flags |= Qt::WindowStaysOnTopHint;
  return flags;
}

void SetUpSettingsDialog(QDialog& dialog, const QString& name, const QString& caption) {
  dialog.setObjectName(name);
  dialog.setWindowTitle(caption);
  dialog.setFixedSize(400, 300);
  dialog.setAttribute(Qt::WA_DeleteOnClose);
}

DialogButtons LayOutSettingsDialog(QDialog& dialog, std::initializer_list<QWidget*> groups,
                                   const QString& okText) {
  DialogButtons buttons{new QPushButton(okText), new QPushButton("取消")};
  buttons.ok->setObjectName("ButtonOK");
  buttons.ok->setDefault(true);
  buttons.cancel->setObjectName("ButtonCancel");
  buttons.cancel->setAutoDefault(false);
  QObject::connect(buttons.cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  layout->setContentsMargins(8, 6, 8, 6);
  layout->setSpacing(4);
  for (QWidget* group : groups) layout->addWidget(group);
  layout->addStretch();
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(buttons.ok);
  row->addWidget(buttons.cancel);
  layout->addLayout(row);
  return buttons;
}

}  // namespace vandri::app
