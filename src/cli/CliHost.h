#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <thread>

#include "cli/SignIn.h"
#include "core/engine/Engine.h"
#include "core/engine/EngineHost.h"

namespace vandri {
class AccountRecords;
}

namespace vandri::cli {

// The terminal front: log lines (or, for scripts, one JSON object per line and per event) to
// standard output, kept in the account's records as well, verification questions asked on the
// terminal by a thread of its own, whose answers go back to the engine as commands. Without a
// terminal (a service, a timer) a question waits for the answer page while its link lasts, and
// is cancelled when there is no page to answer it. The engine thread calls the EngineHost side;
// the main thread waits for what the engine reports.
class CliHost : public EngineHost {
 public:
  enum class Output { kLines, kJson };

  CliHost(std::ostream& out, std::ostream& messages, SignIn& signIn, std::optional<int> cycles,
          Output output = Output::kLines)
      : out_(out), messages_(messages), signIn_(signIn), cycles_(cycles), output_(output) {}
  ~CliHost() override;

  void AddLog(const LogEntry& entry) override;
  // Any thread: a line of the terminal's own, shown as the engine's are but kept nowhere.
  void ShowLine(const LogEntry& entry);
  void PublishEvent(const EngineEvent& event) override;
  void ShowStatus(const std::string&) override {}
  void ShowTrayTip(const std::string&, const std::string&) override {}
  void PlaySound(const std::string&) override {}
  void VerificationNeeded(const VerificationRequest& request) override;
  void VerificationClosed(int question) override;
  void SessionLost() override;
  void PausedChanged(bool) override {}
  void PublishSnapshot(std::shared_ptr<const EngineSnapshot> snapshot) override;
  void CycleDone(int cycle) override;
  // The cycles the engine has finished.
  int CyclesDone() const {
    std::lock_guard lock(mutex_);
    return cyclesDone_;
  }
  void Stopped() override;

  // The engine the answers go to; set before it starts.
  void SetEngine(Engine* engine) { engine_ = engine; }
  // One of several accounts in this process: its lines (and its JSON lines' "account"),
  // messages and prompts name it, and every account's lines go to `out` whole, one at a time
  // under `outputTurn`. Set before the engine starts.
  void ShareOutput(const std::string& account, std::mutex& outputTurn) {
    account_ = account;
    prefix_ = "[" + account + "] ";
    outputTurn_ = &outputTurn;
  }
  // Where the lines and events are kept besides; set before the engine starts, and outliving it.
  void SetRecords(AccountRecords* records) { records_ = records; }
  // Whether the answer page can still answer a question; set before the engine starts.
  void SetRemoteAnswers(std::function<bool(int question)> awaits) {
    remoteAnswers_ = std::move(awaits);
  }

  // The last snapshot the engine published; null before its first.
  std::shared_ptr<const EngineSnapshot> LastSnapshot();

  enum class Event { kNone, kSessionLost, kDone };
  // Waits up to `timeout` for the next event and takes it.
  Event WaitForEvent(std::chrono::milliseconds timeout);
  // Called, from the engine's thread, as each event comes; set before the engine starts.
  void OnEvent(std::function<void()> told) { told_ = std::move(told); }

 private:
  void AskQuestions();
  // Without a terminal: waits while the page can answer `id`; true when the question closed
  // or changed meanwhile. The lock is held.
  bool WaitForThePage(std::unique_lock<std::mutex>& lock, int id);

  // The terminal's messages, about this account when several play.
  std::ostream& Message();
  // Standard output for this account's next line, while several accounts share it.
  std::unique_lock<std::mutex> OutputTurn();

  std::ostream& out_;
  std::ostream& messages_;
  std::string account_;
  std::string prefix_;
  std::mutex* outputTurn_ = nullptr;
  SignIn& signIn_;
  std::optional<int> cycles_;
  int cyclesDone_ = 0;
  Output output_;
  Engine* engine_ = nullptr;
  AccountRecords* records_ = nullptr;
  std::function<bool(int question)> remoteAnswers_;
  std::function<void()> told_;
  bool toldNoWayToAnswer_ = false;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool sessionLost_ = false;
  bool done_ = false;
  bool stopped_ = false;
  // The question on the terminal: the latest picture of the open question, if any.
  std::optional<VerificationRequest> question_;
  bool pictureChanged_ = false;
  std::shared_ptr<const EngineSnapshot> snapshot_;
  std::thread prompter_;
};

}  // namespace vandri::cli
