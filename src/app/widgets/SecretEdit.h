#pragma once

#include <QWidget>
#include <string>

class QLineEdit;
class QToolButton;

namespace vandri::app {

// A password or an access token that was stored before: the field never shows it again, only
// that one is set. Left empty it keeps the stored one; "清除" drops it.
class SecretEdit : public QWidget {
 public:
  explicit SecretEdit(QWidget* parent = nullptr);

  void SetStored(const std::string& secret);
  // What is to be stored now.
  std::string Value() const;

  QLineEdit* Edit() const { return edit_; }
  QToolButton* ClearButton() const { return clear_; }

 private:
  void ShowState();

  std::string stored_;
  QLineEdit* edit_;
  QToolButton* clear_;
};

}  // namespace vandri::app
