#include "cli/SignIn.h"

#include "core/session/AccountsFile.h"
#include "core/session/AtomicFile.h"
#include "core/session/QQDigest.h"
#include "core/session/QQLogin.h"

namespace vandri::cli {

SignedIn SignIn::Run(const std::string& qq, bool passwordStdin, bool rememberPassword) {
  if (!QQLogin::IsValidNumber(qq)) throw SignInError("QQVandri提醒您:QQ号码格式错误。");
  AccountsFile accounts(folder_);
  std::optional<SavedAccount> saved;
  try {
    saved = accounts.Load(qq);
  } catch (const AccountsError& e) {
    messages_ << "vandri-cli: " << e.what() << " (no remembered password is used)\n";
  }
  std::string field;
  if (saved && saved->digest && !saved->digest->empty()) {
    field = *saved->digest;
  } else if (passwordStdin) {
    field = ReadStdinLine().value_or("");
  } else if (terminal_.Available()) {
    field = terminal_.ReadLine("QQ密码：", false).value_or("");
  } else {
    throw SignInError("no password: give it on standard input with --password-stdin");
  }

  SignedIn signedIn = Exchange(qq, field);
  const bool keepPassword = rememberPassword || (saved && saved->rememberPassword.value_or(false));
  try {
    if (const auto aside =
            accounts.SaveSettingAsideDamaged(qq, true, keepPassword, field, clock_.UnixNow())) {
      messages_ << "vandri-cli: the accounts file was damaged; it is kept as " << aside->string()
                << " and a new one is begun\n";
    }
  } catch (const std::exception& e) {
    messages_ << "vandri-cli: signed in, but the account was not remembered: " << e.what() << "\n";
  }
  return signedIn;
}

SignedIn SignIn::Again(const std::string& qq, const std::string& passwordField) {
  return Exchange(qq, passwordField);
}

SignedIn SignIn::Exchange(const std::string& qq, const std::string& field) {
  QQLogin login(channel_, clock_);
  std::optional<QQLogin::CheckResult> check;
  try {
    check = login.Check(qq);
  } catch (const TransportError& e) {
    throw SignInError(std::string("the login service did not answer: ") + e.what());
  }
  if (!check) throw SignInError("the login service gave an answer that is not understood");
  std::string code = check->code;
  if (check->needsCaptcha) {
    std::string jpeg;
    try {
      jpeg = login.FetchCaptcha(qq, check->captchaType);
    } catch (const TransportError& e) {
      throw SignInError(std::string("no captcha picture: ") + e.what());
    }
    code = AskCaptcha(jpeg, "随机码：").value_or("");
  }
  if (const auto problem = QQLogin::ValidateFields(qq, field, code)) throw SignInError(*problem);
  const QQLogin::LoginResult result = login.Login(qq, field, code);
  if (!result.ok) throw SignInError(result.message.empty() ? "the login failed" : result.message);
  return SignedIn{login.CookieString(), PasswordDigest(field)};
}

std::optional<std::string> SignIn::AskCaptcha(const std::string& jpeg, const std::string& prompt) {
  const std::filesystem::path path = folder_ / "captcha.jpg";
  try {
    WriteFileAtomically(path, jpeg);
  } catch (const FileError& e) {
    messages_ << "vandri-cli: " << e.what() << "\n";
    return std::nullopt;
  }
  if (!terminal_.Available()) {
    messages_ << "vandri-cli: a captcha is asked (" << path.string()
              << ") but there is no terminal\n";
    return std::nullopt;
  }
  messages_ << "验证码图片：" << path.string() << "\n";
  return terminal_.ReadLine(prompt);
}

}  // namespace vandri::cli
