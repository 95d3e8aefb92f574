#pragma once

#include <atomic>
#include <string>

#include "core/engine/EngineHost.h"
#include "core/remote/Notifier.h"
#include "core/remote/RemoteAnswers.h"

namespace vandri {

// Sits between the engine and a front's own host: every call goes on to the front unchanged,
// and the ones that matter away from the desk also reach the answer page and the phone. Either
// of `page` and `notifier` may be null. Called on the engine thread like any host.
class RemoteHost final : public EngineHost {
 public:
  RemoteHost(EngineHost& front, std::string account, RemoteAnswers* page, Notifier* notifier)
      : front_(front), account_(std::move(account)), page_(page), notifier_(notifier) {}

  void AddLog(const LogEntry& entry) override;
  void ShowStatus(const std::string& text) override { front_.ShowStatus(text); }
  void ShowTrayTip(const std::string& title, const std::string& message) override {
    front_.ShowTrayTip(title, message);
  }
  void PlaySound(const std::string& path) override { front_.PlaySound(path); }
  void VerificationNeeded(const VerificationRequest& request) override;
  void VerificationClosed(int question) override;
  void SessionLost() override;
  void PausedChanged(bool paused) override { front_.PausedChanged(paused); }
  void PublishSnapshot(std::shared_ptr<const EngineSnapshot> snapshot) override {
    front_.PublishSnapshot(std::move(snapshot));
  }
  void CycleDone(int cycle) override { front_.CycleDone(cycle); }
  // The page stops serving first: no answer is to reach an engine that is ending.
  void Stopped() override;

  // The program is about to close or power the computer off; `what` says which and why.
  void Closing(const std::string& what);

 private:
  void Notify(Notice notice);

  EngineHost& front_;
  std::string account_;
  RemoteAnswers* page_;
  Notifier* notifier_;
  int notifiedQuestion_ = 0;
  std::string notifiedLink_;
};

}  // namespace vandri
