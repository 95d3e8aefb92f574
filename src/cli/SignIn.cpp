/*
 * Signs in from the terminal: a password field is found, SignInFlow exchanges it for a session,
 * and the account is then remembered. Two locks order the shared resources: terminalTurn_ lets one
 * prompt or captcha question use the terminal at a time, and accountsFileTurn_ keeps rewrites of
 * the accounts file one after another. Captcha requests from the exchange come back through
 * AskLoginCaptcha, which asks on the terminal or hands the picture to the away callback; the abort
 * flag cancels either wait.
 */
#include "cli/SignIn.h"

#include "core/session/AtomicFile.h"
#include "core/session/QQLogin.h"

namespace vandri::cli {

SignedIn SignIn::Run(const std::string& qq, bool passwordStdin, bool rememberPassword,
                     const std::string& promptPrefix) {
  const std::string field = PasswordField(qq, passwordStdin, promptPrefix);
  return Complete(qq, field, rememberPassword, promptPrefix);
}

std::string SignIn::PasswordField(const std::string& qq, bool passwordStdin,
                                  const std::string& promptPrefix) {
  if (!QQLogin::IsValidNumber(qq)) throw SignInError("QQVandri提醒您:QQ号码格式错误。");
  std::string warning;
  // The sources are tried in order: remembered field, then one line of standard input, then a
  // terminal prompt. An unusable remembered entry only leaves a warning.
  std::string field = flow_.RememberedField(qq, &warning).value_or("");
  if (!warning.empty()) {
    messages_ << "vandri-cli: " << warning << " (no remembered password is used)\n";
  }
  if (!field.empty()) return field;
  if (passwordStdin) return ReadStdinLine().value_or("");
  if (terminal_.Available()) {
    std::unique_lock turn(terminalTurn_);
    return terminal_.ReadLine(promptPrefix + "QQ密码：", false).value_or("");
  }
  throw SignInError("no password: give it on standard input with --password-stdin");
}

SignedIn SignIn::Complete(const std::string& qq, const std::string& passwordField,
                          bool rememberPassword, const std::string& promptPrefix) {
  SignedIn signedIn = Again(qq, passwordField, promptPrefix);
  // The accounts file is read, changed and written whole: one account at a time, or one would
  // write over the other's entry.
  const std::lock_guard remembering(accountsFileTurn_);
  // An account that already has its password remembered keeps it, even when this run did not ask
  // to remember it.
  const bool keepPassword = rememberPassword || flow_.RemembersPassword(qq);
  try {
    if (const auto aside = flow_.Remember(qq, passwordField, keepPassword)) {
      messages_ << "vandri-cli: the accounts file was damaged; it is kept as " << aside->string()
                << " and a new one is begun\n";
    }
  } catch (const std::exception& e) {
    // A failure to record the account is reported, but the sign-in that already succeeded is still
    // returned.
    messages_ << "vandri-cli: signed in, but the account was not remembered: " << e.what() << "\n";
  }
  return signedIn;
}

SignedIn SignIn::Again(const std::string& qq, const std::string& passwordField,
                       const std::string& promptPrefix) {
  return flow_.Exchange(qq, passwordField,
                        [&](const std::string& jpeg, const AnotherCaptcha& another) {
                          return AskLoginCaptcha(qq, jpeg, another, promptPrefix);
                        });
}

std::optional<std::string> SignIn::AskLoginCaptcha(const std::string& qq, const std::string& jpeg,
                                                   const AnotherCaptcha& another,
                                                   const std::string& promptPrefix) {
  // The abort flag is read at each call, and a null flag never cancels.
  const auto cancelled = [this] { return abort_ != nullptr && abort_->load(); };
  // The away callback is used only when there is no terminal. Otherwise, or when no callback is
  // set, AskCaptcha handles the question and reports why it cannot be answered.
  if (!terminal_.Available() && away_) return away_(qq, jpeg, another, cancelled);
  return AskCaptcha(jpeg, promptPrefix + "随机码：", cancelled);
}

bool SignIn::TakeTerminal(std::unique_lock<std::timed_mutex>& turn,
                          const std::function<bool()>& cancelled) {
  // Polls in 200 ms steps instead of blocking, so a cancellation is noticed within about that time
  // even while another account holds the terminal.
  while (!turn.try_lock_for(std::chrono::milliseconds(200))) {
    if (cancelled && cancelled()) return false;
  }
  return true;
}

std::optional<std::string> SignIn::AskCaptcha(const std::string& jpeg, const std::string& prompt,
                                              const std::function<bool()>& cancelled) {
  // The picture file is the one being asked about until its code is in.
  std::unique_lock turn(terminalTurn_, std::defer_lock);
  // The turn is taken before the picture is written, so another account's captcha cannot overwrite
  // captcha.jpg while this code is asked; without a terminal no lock is taken.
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
