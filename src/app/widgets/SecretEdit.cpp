/*
 * Pairs a password-mode line edit with a clear button. stored_ holds the earlier secret, and Value
 * prefers typed text over it. ShowState keeps the placeholder and the button's enabled state in
 * step with whether a secret is stored.
 */
#include "app/widgets/SecretEdit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace vandri::app {

SecretEdit::SecretEdit(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit), clear_(new QToolButton) {
  edit_->setEchoMode(QLineEdit::Password);
  edit_->setAttribute(Qt::WA_InputMethodEnabled, false);
  clear_->setText("清除");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(edit_);
  layout->addWidget(clear_);
  connect(clear_, &QToolButton::clicked, this, [this] {
    // Both are emptied, so Value then returns an empty string.
    stored_.clear();
    edit_->clear();
    ShowState();
  });
  ShowState();
}

void SecretEdit::SetStored(const std::string& secret) {
  stored_ = secret;
  edit_->clear();
  ShowState();
}

std::string SecretEdit::Value() const {
  // Example: stored "abc" with an empty field gives "abc"; typing "xyz" gives "xyz".
  return edit_->text().isEmpty() ? stored_ : edit_->text().toStdString();
}

void SecretEdit::ShowState() {
  edit_->setPlaceholderText(stored_.empty() ? "未设置" : "已设置（留空则不变）");
  clear_->setEnabled(!stored_.empty());
}

}  // namespace vandri::app
