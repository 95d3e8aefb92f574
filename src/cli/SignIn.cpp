#include "cli/SignIn.h"

#include "core/session/AtomicFile.h"
#include "core/session/QQLogin.h"

namespace vandri::cli {

SignedIn SignIn::Run(const std::string& qq, bool passwordStdin, bool rememberPassword,
                     const std::string& promptPrefix) {
  if (!QQLogin::IsValidNumber(qq)) throw SignInError("QQVandri提醒您:QQ号码格式错误。");
  std::string warning;
  std::string field = flow_.RememberedField(qq, &warning).value_or("");
  if (!warning.empty()) {
    messages_ << "vandri-cli: " << warning << " (no remembered password is used)\n";
  }
  if (field.empty()) {
    if (passwordStdin) {
      field = ReadStdinLine().value_or("");
    } else if (terminal_.Available()) {
      std::unique_lock turn(terminalTurn_);
      field = terminal_.ReadLine(promptPrefix + "QQ密码：", false).value_or("");
    } else {
      throw SignInError("no password: give it on standard input with --password-stdin");
    }
  }

  SignedIn signedIn = Again(qq, field);
  const bool keepPassword = rememberPassword || flow_.RemembersPassword(qq);
  try {
    if (const auto aside = flow_.Remember(qq, field, keepPassword)) {
      messages_ << "vandri-cli: the accounts file was damaged; it is kept as " << aside->string()
                << " and a new one is begun\n";
    }
  } catch (const std::exception& e) {
    messages_ << "vandri-cli: signed in, but the account was not remembered: " << e.what() << "\n";
  }
  return signedIn;
}

SignedIn SignIn::Again(const std::string& qq, const std::string& passwordField) {
  return flow_.Exchange(qq, passwordField,
                        [this](const std::string& jpeg) { return AskCaptcha(jpeg, "随机码："); });
}

bool SignIn::TakeTerminal(std::unique_lock<std::timed_mutex>& turn,
                          const std::function<bool()>& cancelled) {
  while (!turn.try_lock_for(std::chrono::milliseconds(200))) {
    if (cancelled && cancelled()) return false;
  }
  return true;
}

std::optional<std::string> SignIn::AskCaptcha(const std::string& jpeg, const std::string& prompt,
                                              const std::function<bool()>& cancelled) {
  // The picture file is the one being asked about until its code is in.
  std::unique_lock turn(terminalTurn_, std::defer_lock);
  if (terminal_.Available() && !TakeTerminal(turn, cancelled)) return std::nullopt;
  const std::filesystem::path path = flow_.DataFolder() / "captcha.jpg";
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
  return terminal_.ReadLine(prompt, true, cancelled);
}

}  // namespace vandri::cli
