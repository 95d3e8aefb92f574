#include "cli/CliHost.h"

namespace vandri::cli {

void CliHost::AddLog(const std::string& line) {
  std::lock_guard lock(mutex_);
  out_ << line << std::endl;
}

std::optional<VerificationAnswer> CliHost::AskVerificationCode(const VerificationRequest& request) {
  CaptchaImage image = request.image;
  for (;;) {
    // "r" asks for another picture; a code needs more than three characters, as in the prompt.
    const auto code = signIn_.AskCaptcha(image.jpeg, request.text + " 验证码（r 换一张）：");
    if (!code) return std::nullopt;
    if (*code == "r") {
      if (auto fresh = request.refresh()) image = *fresh;
      continue;
    }
    if (code->size() > 3) return VerificationAnswer{*code, image.cookies};
  }
}

void CliHost::SessionLost() {
  std::lock_guard lock(mutex_);
  sessionLost_ = true;
  changed_.notify_all();
}

void CliHost::CycleDone(int cycle) {
  std::lock_guard lock(mutex_);
  if (cycles_ && cycle >= *cycles_) {
    // Quit from here, on the engine thread, so that the cycle's final pause never begins.
    if (engine_ != nullptr) engine_->Post({EngineCommand::Kind::kQuit});
    done_ = true;
    changed_.notify_all();
  }
}

CliHost::Event CliHost::WaitForEvent(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, timeout, [this] { return sessionLost_ || done_; });
  if (done_) return Event::kDone;
  if (sessionLost_) {
    sessionLost_ = false;
    return Event::kSessionLost;
  }
  return Event::kNone;
}

}  // namespace vandri::cli
