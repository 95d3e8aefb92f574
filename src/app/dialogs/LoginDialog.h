#pragma once

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/LoginService.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vandri::app {

// The login dialog "QQ魔法Vandri - 用户登录". Its exchanges run on workers; the button that
// started one shows that it is busy, and the dialog stays responsive. Accepted, it hands the
// QQ number, the session cookie string and the chosen games to the window.
class LoginDialog : public QDialog {
  Q_OBJECT
 public:
  LoginDialog(std::shared_ptr<LoginService> service, const std::vector<std::string>& offered,
              const QString& accountsNote, QWidget* parent);
  ~LoginDialog() override;

  std::string Qq() const;
  const std::string& Cookie() const { return cookie_; }
  bool PlayCard() const;

  // Leaving `QQUser`: the account's saved values and the check step.
  void QQUserExit();
  void OnLoginClicked();
  bool IsChecking() const { return checking_; }
  bool IsLoggingIn() const { return loggingIn_; }

  QComboBox* QqBox() const { return qqBox_; }
  QLineEdit* PasswordEdit() const { return passwordEdit_; }
  QLineEdit* CodeEdit() const { return codeEdit_; }
  QLabel* CodeImage() const { return codeImage_; }
  QCheckBox* RememberQqCheck() const { return rememberQqCheck_; }
  QCheckBox* RememberPasswordCheck() const { return rememberPasswordCheck_; }
  QCheckBox* PlayCardCheck() const { return playCardCheck_; }
  QPushButton* LoginButton() const { return loginButton_; }

 signals:
  // An exchange has answered and its result is shown (for tests and the stall probe).
  void CheckDone();
  void LoginFailed();
  // The login service gave no answer: the window's log line and status text, naming the
  // address and the cause (the dialog's own box only says what is missing).
  void ServiceUnanswered(const QString& logLine, const QString& status);

 private:
  void OnFocusChanged(QWidget* old, QWidget* now);
  void Refuse(const QString& text, QWidget* focus);
  void ReportUnanswered(const std::optional<HostFailure>& failure);
  void Login(const std::string& qq, const std::string& password, const std::string& code);
  void OnLoginAnswer(const std::string& qq, const std::string& password,
                     const LoginService::LoginOutcome& outcome);

  std::shared_ptr<LoginService> service_;
  QMetaObject::Connection focusWatch_;
  std::string cookie_;
  int checkSerial_ = 0;
  bool checking_ = false;
  bool loggingIn_ = false;
  bool loginWaitsForCheck_ = false;
  bool numberFieldHadFocus_ = false;  // where the focus last was inside this dialog
  QLabel* codeImage_;
  QComboBox* qqBox_;
  QLineEdit* passwordEdit_;
  QLineEdit* codeEdit_;
  QCheckBox* rememberQqCheck_;
  QCheckBox* rememberPasswordCheck_;
  QCheckBox* playCardCheck_;
  QCheckBox* parkingCheck_;
  QCheckBox* clothesCheck_;
  QPushButton* loginButton_;
  QPushButton* cancelButton_;
};

}  // namespace vandri::app
