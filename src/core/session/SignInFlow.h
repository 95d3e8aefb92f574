#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/session/ChannelOptions.h"
#include "core/session/Clock.h"

namespace vandri {

// A sign-in that did not succeed, with the text to show the user. `worthRetrying`: the login
// service could not be reached or understood, or a captcha was asked (and maybe left
// unanswered or mistyped), so that the same sign-in may well pass later; a plain refusal (a
// wrong password, say) is not.
struct SignInError : std::runtime_error {
  explicit SignInError(const std::string& what, bool retry = false)
      : std::runtime_error(what), worthRetrying(retry) {}
  bool worthRetrying;
};

struct SignedIn {
  std::string cookie;
  std::string passwordField;  // what the login used: the password's digest
};

// Another captcha picture of the same sign-in, for a user who cannot read the first; throws
// TransportError when the login service does not answer.
using AnotherCaptcha = std::function<std::string()>;
// Asks the user for the code of a captcha picture (JPEG bytes); nothing: the user gave up.
using CaptchaQuestion =
    std::function<std::optional<std::string>(const std::string& jpeg, const AnotherCaptcha&)>;

// The QQ web login as one exchange, for every front: the check, the captcha when the check asks
// for one, the field checks and the login; and the remembered accounts around it. Runs on the
// caller's thread (a window calls it from a worker).
class SignInFlow {
 public:
  SignInFlow(std::filesystem::path dataFolder, ChannelOptions channel, const Clock& clock)
      : folder_(std::move(dataFolder)), channel_(std::move(channel)), clock_(clock) {}

  // The remembered digest of `qq`, if the accounts file keeps one. An unreadable file gives
  // none, and `warning` (when given) says why.
  std::optional<std::string> RememberedField(const std::string& qq, std::string* warning) const;
  // Whether the account was remembered with its password.
  bool RemembersPassword(const std::string& qq) const;
  // Signs in with a password or a digest. Throws SignInError with the text to show.
  SignedIn Exchange(const std::string& qq, const std::string& passwordField,
                    const CaptchaQuestion& askCaptcha) const;
  // After a good sign-in: the account is listed, and its digest kept when `rememberPassword`.
  // A damaged accounts file is set aside and a new one begun: answers the name it now has.
  // Throws std::exception when the file cannot be written.
  std::optional<std::filesystem::path> Remember(const std::string& qq,
                                                const std::string& passwordField,
                                                bool rememberPassword) const;

  const std::filesystem::path& DataFolder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  ChannelOptions channel_;
  const Clock& clock_;
};

}  // namespace vandri
