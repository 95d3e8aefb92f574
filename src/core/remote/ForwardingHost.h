#pragma once

#include <memory>
#include <string>

#include "core/engine/EngineHost.h"

namespace vandri {

// A host that passes every call on to a front's host unchanged; the remote side derives from it
// and adds to the calls that matter away from the desk.
class ForwardingHost : public EngineHost {
 public:
  explicit ForwardingHost(EngineHost& front) : front_(front) {}

  void AddLog(const LogEntry& entry) override { front_.AddLog(entry); }
  void PublishEvent(const EngineEvent& event) override { front_.PublishEvent(event); }
  void ShowStatus(const std::string& text) override { front_.ShowStatus(text); }
  void ShowTrayTip(const std::string& title, const std::string& message) override {
    front_.ShowTrayTip(title, message);
  }
  void PlaySound(const std::string& path) override { front_.PlaySound(path); }
  void VerificationNeeded(const VerificationRequest& request) override {
    front_.VerificationNeeded(request);
  }
  void VerificationClosed(int question) override { front_.VerificationClosed(question); }
  void SessionLost() override { front_.SessionLost(); }
  void PausedChanged(bool paused) override { front_.PausedChanged(paused); }
  void PublishSnapshot(std::shared_ptr<const EngineSnapshot> snapshot) override {
    front_.PublishSnapshot(std::move(snapshot));
  }
  void CycleDone(int cycle) override { front_.CycleDone(cycle); }
  void Stopped() override { front_.Stopped(); }

 protected:
  EngineHost& front_;
};

}  // namespace vandri
