#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/data/GameTables.h"
#include "core/engine/ActionRunner.h"
#include "core/engine/EngineContext.h"
#include "core/engine/EngineHost.h"
#include "core/engine/Families.h"
#include "core/engine/FamilyContext.h"
#include "core/engine/LogEntry.h"
#include "core/engine/Reporter.h"
#include "core/session/Clock.h"

namespace vandri {

// The engine thread of one account: the command queue, the waits and the order of the cycle.
// What the cycle does is the families' (Families.h); fronts use it through Engine.
class TCardThread final : private ActionWaits {
 public:
  using Context = EngineContext;

  // For tests, steps that run instead of the engine's own, on the engine thread with the
  // engine's families; an empty one leaves the engine's step.
  struct StepOverrides {
    std::function<void(EngineFamilies&)> reads;        // the construction reads
    std::function<void(EngineFamilies&)> marketCheck;  // the cycle's market check
    std::function<void(EngineFamilies&)> fullCycle;    // the rest of the cycle
  };

  TCardThread(Context context, std::string uin, std::string cookie, StepOverrides overrides = {});
  // Asks the thread to quit and waits for it.
  ~TCardThread() override;
  TCardThread(const TCardThread&) = delete;
  TCardThread& operator=(const TCardThread&) = delete;

  void Launch();
  void Post(EngineCommand command);
  void RequestQuit();
  void Join();
  void Quit() {
    RequestQuit();
    Join();
  }
  bool IsPaused() const { return paused_.load(); }
  const std::string& Account() const { return uin_; }
  std::vector<LogEntry> LogAfter(std::uint64_t id) const { return report_.LogAfter(id); }

 private:
  void Execute();
  void RunCycle();
  void FullCycleSteps();
  void RunCommands();
  void RunActionCommands();
  void WaitWhilePaused();
  void SetPaused(bool paused);
  // A pause that commands can interrupt; throws EngineQuit. Honours a pause of the engine.
  void Pause(std::chrono::milliseconds duration);
  void Checkpoint() { Pause(std::chrono::milliseconds(0)); }

  std::optional<commands::AnswerCode> WaitForCode(
      VerificationRequest& request, const std::function<CaptchaImage()>& newPicture) override;
  void WaitForRestart() override;
  bool Quitting() const override { return quitting_.load(); }

  void Handle(const commands::Start&);
  void Handle(const commands::Pause&);
  void Handle(const commands::Refresh&);
  void Handle(const commands::StoreTicked&);
  void Handle(const commands::TakeTicked&);
  void Handle(const commands::Draw&);
  void Handle(const commands::TickSlot& command);
  void Handle(const commands::AnswerCode& command);
  void Handle(const commands::CancelCode& command);
  void Handle(const commands::RefreshCaptcha& command);
  void Handle(const commands::SettingsChanged&);
  void Handle(const commands::NewCookie& command);

  // The question the engine waits on, while it waits.
  struct OpenQuestion {
    int id = 0;
    std::optional<commands::AnswerCode> answer;
    bool cancelled = false;
    bool refresh = false;
  };

  Context ctx_;
  std::string uin_;
  StepOverrides overrides_;
  std::atomic<bool> paused_{true};
  std::atomic<bool> quitting_{false};
  GameTables tables_;
  EngineValues values_;
  Reporter report_;
  ActionRunner runner_;
  FamilyContext familyContext_;
  EngineFamilies families_;

  std::thread thread_;
  Wakeup wake_;
  std::mutex commandsMutex_;
  std::deque<EngineCommand> commands_;
  std::optional<OpenQuestion> question_;
  std::deque<EngineCommand> actionCommands_;  // commands that send requests, run one at a time
  int cycles_ = 0;
};

}  // namespace vandri
