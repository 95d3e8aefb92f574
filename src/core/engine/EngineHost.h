#pragma once

#include <memory>
#include <string>

#include "core/engine/EngineEvents.h"
#include "core/engine/EngineSnapshot.h"
#include "core/engine/LogRing.h"
#include "core/session/CaptchaImage.h"

namespace vandri {

// The game wants a verification code. The engine waits at a waiting point for an AnswerCode or
// CancelCode command naming `question`; a RefreshCaptcha brings the same question again with a
// new picture.
struct VerificationRequest {
  int question = 0;  // 1, 2, ... for each question the engine asks
  std::string text;  // the action's prompt text, e.g. "[魔卡]获取主人信息需要输入验证码。"
  CaptchaImage image;
};

// The engine's one door to a front. Every call comes from the engine thread and returns at once:
// a window queues each call onto its own thread, the terminal prints, tests record. Answers come
// back as commands (TCardThread::Post).
class EngineHost {
 public:
  virtual ~EngineHost() = default;

  // One log line; entry.Line() is the time stamp, one blank and the text.
  virtual void AddLog(const LogEntry& entry) = 0;
  // What changed in the game, typed. An event that stands beside a line comes right after that
  // line's AddLog. A host that keeps events on disk queues them: the engine must not wait.
  virtual void PublishEvent(const EngineEvent& event) = 0;
  // The text of the status bar's second panel.
  virtual void ShowStatus(const std::string& text) = 0;
  // A tray balloon (information icon, 10 s).
  virtual void ShowTrayTip(const std::string& title, const std::string& message) = 0;
  // Plays the alert sound file without waiting for it.
  virtual void PlaySound(const std::string& path) = 0;
  // Asks the user for a verification code (again, with a new picture, after RefreshCaptcha).
  virtual void VerificationNeeded(const VerificationRequest& request) = 0;
  // Question `question` is over: answered, cancelled, or the engine is quitting. A prompt that
  // still shows it closes.
  virtual void VerificationClosed(int question) = 0;
  // The game ended the session; the engine has paused itself and sends the same request again
  // once it is started. A front may sign in anew and post the new cookie string first.
  virtual void SessionLost() = 0;
  // The engine started or stopped (its own pause included).
  virtual void PausedChanged(bool paused) = 0;
  // The tables and values after a step that changed them.
  virtual void PublishSnapshot(std::shared_ptr<const EngineSnapshot> snapshot) = 0;
  // Cycle number `cycle` (1, 2, ...) has run its steps and is about to take its final pause.
  virtual void CycleDone(int cycle) = 0;
  // The engine thread is ending (a quit was asked); Join() returns at once after this.
  virtual void Stopped() = 0;
};

}  // namespace vandri
