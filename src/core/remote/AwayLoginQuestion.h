#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/session/Clock.h"
#include "core/session/SignInFlow.h"

namespace vandri {

class AnswerPageHub;

// The QQ login's captcha asked away from the desk, for a front with no terminal (the service):
// the picture goes to the account's desk of the program's one answer page, the phone hears of
// the link as it hears of the game's questions, and Ask waits until a code comes in from the
// page. "刷" on the page fetches another picture of the same sign-in. Any thread; the
// accounts of the program may ask at the same time, each at a desk of its own.
class AwayLoginQuestion {
 public:
  using LogLine = std::function<void(const std::string& qq, const std::string& text)>;

  // The question's text, on the page and in the phone's notice.
  static constexpr const char* kText = "[系统]QQ登录需要输入验证码。";

  // remote.json of `folder` is read at each question, so that a page switched on since the
  // program started serves it; `log` hears what concerns the page and the notices.
  AwayLoginQuestion(std::filesystem::path folder, Clock& clock, AnswerPageHub& hub, LogLine log);

  // The code typed on the page for account `qq`'s picture `jpeg`; nothing when remote.json has
  // no page (or cannot be used), the page cannot listen, or its link ran out (each said to
  // `log`), or when `cancelled` answered true first.
  std::optional<std::string> Ask(const std::string& qq, const std::string& jpeg,
                                 const AnotherCaptcha& another,
                                 const std::function<bool()>& cancelled) const;

 private:
  std::filesystem::path folder_;
  Clock& clock_;
  AnswerPageHub& hub_;
  LogLine log_;
};

}  // namespace vandri
