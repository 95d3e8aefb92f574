#pragma once

#include <condition_variable>
#include <mutex>
#include <ostream>

#include "cli/SignIn.h"
#include "core/engine/EngineHost.h"
#include "core/engine/UnitCardThread.h"

namespace vandri::cli {

// The terminal front: log lines to standard output, prompts on the terminal. The engine thread
// calls it; the main thread waits on it for what the engine reports.
class CliHost : public EngineHost {
 public:
  CliHost(std::ostream& out, std::ostream& messages, SignIn& signIn, std::optional<int> cycles)
      : out_(out), messages_(messages), signIn_(signIn), cycles_(cycles) {}

  void AddLog(const std::string& line) override;
  void ShowStatus(const std::string&) override {}
  void ShowTrayTip(const std::string&, const std::string&) override {}
  void PlaySound(const std::string&) override {}
  std::optional<VerificationAnswer> AskVerificationCode(
      const VerificationRequest& request) override;
  void SessionLost() override;
  void PausedChanged(bool) override {}
  void PublishSnapshot(std::shared_ptr<const EngineSnapshot>) override {}
  void CycleDone(int cycle) override;

  // The engine to stop when the last cycle is done; set before it starts.
  void SetEngine(TCardThread* engine) { engine_ = engine; }

  enum class Event { kNone, kSessionLost, kDone };
  // Waits up to `timeout` for the next event and takes it.
  Event WaitForEvent(std::chrono::milliseconds timeout);

 private:
  std::ostream& out_;
  std::ostream& messages_;
  SignIn& signIn_;
  std::optional<int> cycles_;
  TCardThread* engine_ = nullptr;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool sessionLost_ = false;
  bool done_ = false;
};

}  // namespace vandri::cli
