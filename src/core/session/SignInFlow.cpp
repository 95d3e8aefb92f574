/*
 * Runs the QQ web sign-in and reads and writes the remembered accounts through an AccountsFile in
 * the data folder. Exchange drives one QQLogin in order: Check, then the captcha when the check
 * asks for one, then ValidateFields, then Login. Each failure becomes a SignInError whose retry
 * flag is set when the service did not answer or a captcha was involved. RememberedField and
 * RemembersPassword load the accounts file afresh on each call and treat an AccountsError as
 * holding nothing.
 */
#include "core/session/SignInFlow.h"

#include "core/session/AccountsFile.h"
#include "core/session/QQLogin.h"

namespace vandri {

std::optional<std::string> SignInFlow::RememberedField(const std::string& qq,
                                                       std::string* warning) const {
  try {
    const auto saved = AccountsFile(folder_).Load(qq);
    // A digest that is present but empty counts as none.
    if (saved && saved->digest && !saved->digest->empty()) return *saved->digest;
  } catch (const AccountsError& e) {
    if (warning != nullptr) *warning = e.what();
  }
  return std::nullopt;
}

bool SignInFlow::RemembersPassword(const std::string& qq) const {
  try {
    const auto saved = AccountsFile(folder_).Load(qq);
    return saved && saved->rememberPassword.value_or(false);
  } catch (const AccountsError&) {
    return false;
  }
}

SignedIn SignInFlow::Exchange(const std::string& qq, const std::string& field,
                              const CaptchaQuestion& askCaptcha) const {
  if (!QQLogin::IsValidNumber(qq)) throw SignInError("QQVandri提醒您:QQ号码格式错误。");
  // A new QQLogin is made for each call; Check, the captcha fetches, Login and CookieString all go
  // through this one object.
  QQLogin login(channel_, clock_);
  std::optional<QQLogin::CheckResult> check;
  try {
    check = login.Check(qq);
  } catch (const TransportError& e) {
    throw SignInError(std::string("the login service did not answer: ") + e.what(), true);
  }
  if (!check) throw SignInError("the login service gave an answer that is not understood", true);
  std::string code = check->code;
  if (check->needsCaptcha) {
    std::string jpeg;
    try {
      jpeg = login.FetchCaptcha(qq, check->captchaType);
    } catch (const TransportError& e) {
      throw SignInError(std::string("no captcha picture: ") + e.what(), true);
    }
    // Fetches with the same captcha type as the first picture; a TransportError from it is not
    // caught here and leaves through askCaptcha.
    const AnotherCaptcha another = [&] { return login.FetchCaptcha(qq, check->captchaType); };
    // With no callback, or a user who gives up, the code is empty and is passed as such to the
    // field checks.
    code = askCaptcha ? askCaptcha(jpeg, another).value_or("") : "";
  }
  // A captcha left unanswered or mistyped may pass with the next picture.
  if (const auto problem = QQLogin::ValidateFields(qq, field, code)) {
    throw SignInError(*problem, check->needsCaptcha);
  }
  const QQLogin::LoginResult result = login.Login(qq, field, code);
  // Without a message the service did not answer, or not in a way the login understands.
  if (!result.ok) {
    std::string why = result.message;
    if (why.empty()) {
      why = result.unanswered
                ? std::string("the login service did not answer: ") + result.unanswered->what()
                : "the login failed";
    }
    // Worth retrying when there is no message from the service, or when a captcha was part of this
    // attempt.
    throw SignInError(why, result.message.empty() || check->needsCaptcha);
  }
  // The field is passed through PasswordDigest before being handed back with the cookie.
  return SignedIn{login.CookieString(), PasswordDigest(field)};
}

std::optional<std::filesystem::path> SignInFlow::Remember(const std::string& qq,
                                                          const std::string& passwordField,
                                                          bool rememberPassword) const {
  return AccountsFile(folder_).SaveSettingAsideDamaged(qq, true, rememberPassword, passwordField,
                                                       clock_.UnixNow());
}

}  // namespace vandri
