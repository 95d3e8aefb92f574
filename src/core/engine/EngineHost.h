#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/engine/EngineSnapshot.h"
#include "core/session/CaptchaFetch.h"

namespace vandri {

// What the engine asks of the user when the game wants a verification code.
struct VerificationRequest {
  std::string text;  // the action's prompt text, e.g. "[魔卡]获取主人信息需要输入验证码。"
  CaptchaImage image;  // the first picture, already fetched
  // Fetches a new picture (the prompt's "刷" button); nothing when the fetch fails. It opens its
  // own connection and may be called from any thread.
  std::function<std::optional<CaptchaImage>()> refresh;
};

struct VerificationAnswer {
  std::string code;
  std::string captchaCookies;  // the cookies of the picture the code was read from
};

// The engine's one door to a front. Every call arrives on the engine thread and returns at once,
// except AskVerificationCode, which blocks the engine until the user answers. A window queues
// each call onto its own thread; the terminal prints; tests record.
class EngineHost {
 public:
  virtual ~EngineHost() = default;

  // One log line: the time stamp, one blank, the text.
  virtual void AddLog(const std::string& line) = 0;
  // The text of the status bar's second panel.
  virtual void ShowStatus(const std::string& text) = 0;
  // A tray balloon (information icon, 10 s).
  virtual void ShowTrayTip(const std::string& title, const std::string& message) = 0;
  // Plays the alert sound file without waiting for it.
  virtual void PlaySound(const std::string& path) = 0;
  // Asks for a verification code; nothing when the user cancels or nobody can answer.
  virtual std::optional<VerificationAnswer> AskVerificationCode(
      const VerificationRequest& request) = 0;
  // The game ended the session; the engine has paused itself and sends the same request again
  // once it is started. A front may sign in anew and post the new cookie string first.
  virtual void SessionLost() = 0;
  // The engine started or stopped (its own pause included).
  virtual void PausedChanged(bool paused) = 0;
  // The tables and values after a step that changed them.
  virtual void PublishSnapshot(std::shared_ptr<const EngineSnapshot> snapshot) = 0;
  // Cycle number `cycle` (1, 2, ...) has run its steps and is about to take its final pause.
  virtual void CycleDone(int cycle) = 0;
};

}  // namespace vandri
