#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/session/Clock.h"
#include "core/session/Compressor.h"
#include "core/session/GameRequest.h"
#include "core/session/HostFailure.h"
#include "core/session/HttpClient.h"

namespace vandri {

// The QQ web login: the check whether a captcha is needed, the captcha picture, and the login
// that yields the session cookie string. One object per sign-in attempt.
class QQLogin {
 public:
  QQLogin(ChannelOptions options, const Clock& clock);

  // The number field passes when the whole of it is 5 to 11 digits.
  static bool IsValidNumber(std::string_view field);

  // The first field check of the login button, or nothing when all pass: the message to show.
  // The password's length counts GBK bytes; a password that GBK cannot hold is refused.
  static std::optional<std::string> ValidateFields(std::string_view qq, std::string_view password,
                                                   std::string_view code);

  struct CheckResult {
    bool needsCaptcha = false;
    std::string code;         // the verification code itself when no captcha is needed
    std::string captchaType;  // otherwise: what to ask the captcha host for
  };
  // GET "/check"; nothing when the answer does not match. Throws HostFailure (loginHost) when
  // the service does not answer. A `qq` that fails IsValidNumber never goes into a URL: nothing
  // is sent, here or in the two calls below.
  std::optional<CheckResult> Check(const std::string& qq);
  // The captcha picture (JPEG bytes), with the client of the check. Throws TransportError,
  // HostFailure (captchaHost) when the service does not answer.
  std::string FetchCaptcha(const std::string& qq, const std::string& captchaType);

  struct LoginResult {
    bool ok = false;
    std::string message;  // the service's text on a refusal, "QQVandri提醒您:" first
    std::optional<HostFailure> unanswered;  // the service gave no answer at all
  };
  // The login itself. `passwordField` is a password, or a digest when it is 32 hex digits.
  // No answer (`unanswered` says why) or one that does not match is a failure without a
  // message; a password that GBK cannot hold fails with the password-format message and sends
  // nothing.
  LoginResult Login(const std::string& qq, const std::string& passwordField,
                    const std::string& code);

  // The cookie string as the last step left it: the session cookies after a good login.
  const std::string& CookieString() const { return cookie_; }

 private:
  ChannelOptions options_;
  const Clock& clock_;
  vandri::Compressor compressor_;
  std::unique_ptr<HttpClient> client_;  // the check's client, kept for the captcha
  std::string cookie_;
};

// Whether a password field holds a remembered digest: exactly 32 hex digits.
bool IsRememberedDigest(std::string_view field);

// The digest the login sends for a password field: the field itself when it is 32 hex digits
// (a remembered digest), else its QQPassDigest (which throws CharsetError when GBK cannot hold
// the password).
std::string PasswordDigest(const std::string& passwordField);

}  // namespace vandri
