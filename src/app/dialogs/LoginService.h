#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/session/AccountsFile.h"
#include "core/session/QQLogin.h"

namespace vandri::app {

// What the login dialog needs of one sign-in attempt: the three exchanges with the login
// service and the remembered accounts. The exchanges run on a worker, one at a time, in the
// order the dialog starts them; the file calls run on the GUI thread.
class LoginService {
 public:
  virtual ~LoginService() = default;

  // The remembered accounts; AccountsError for a file that cannot be read.
  virtual std::vector<std::string> ListedAccounts() const = 0;
  virtual std::optional<SavedAccount> SavedValues(const std::string& qq) const = 0;
  // After a good login; AccountsError when the account cannot be saved.
  virtual void SaveAccount(const std::string& qq, bool rememberUser, bool rememberPassword,
                           const std::string& passwordField) = 0;

  // The check and, when it asks for one, the captcha picture. TransportError on a failure
  // other than a service that does not answer.
  struct CheckOutcome {
    std::optional<QQLogin::CheckResult> check;
    std::string jpeg;                       // the picture when the check asked for a captcha
    std::optional<HostFailure> unanswered;  // the login service gave no answer
  };
  virtual CheckOutcome Check(const std::string& qq) = 0;
  // The login; the cookie string it leaves is the session's after a good one.
  struct LoginOutcome {
    QQLogin::LoginResult result;
    std::string cookie;
  };
  virtual LoginOutcome Login(const std::string& qq, const std::string& passwordField,
                             const std::string& code) = 0;
};

}  // namespace vandri::app
