#pragma once

#include <QMessageBox>
#include <QString>

namespace vandri::app {

inline const QString kCaptionNotice = QStringLiteral("提示");
inline const QString kCaptionFriendly = QStringLiteral("友情提示");

// A message box opened without a nested event loop: it is window-modal to `parent`, deletes
// itself when closed, and the caller connects to its finished() signal for what comes after.
// `more`, when given, is a smaller line under the text.
QMessageBox* OpenMessage(QWidget* parent, const QString& caption, const QString& text,
                         QMessageBox::Icon icon = QMessageBox::Information,
                         const QString& more = {});
// The same with the buttons Yes and No; finished() carries QMessageBox::Yes or No.
QMessageBox* OpenQuestion(QWidget* parent, const QString& caption, const QString& text,
                          const QString& more = {});

}  // namespace vandri::app
