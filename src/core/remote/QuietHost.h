#pragma once

#include "core/engine/EngineHost.h"

namespace vandri {

// A host that keeps nothing: the front of a remote side whose real front has been told already,
// or that has none; a base for a host that hears only some calls.
class QuietHost : public EngineHost {
 public:
  void AddLog(const LogEntry&) override {}
  void PublishEvent(const EngineEvent&) override {}
  void ShowStatus(const std::string&) override {}
  void ShowTrayTip(const std::string&, const std::string&) override {}
  void PlaySound(const std::string&) override {}
  void VerificationNeeded(const VerificationRequest&) override {}
  void VerificationClosed(int) override {}
  void SessionLost() override {}
  void PausedChanged(bool) override {}
  void PublishSnapshot(std::shared_ptr<const EngineSnapshot>) override {}
  void CycleDone(int) override {}
  void Stopped() override {}
};

}  // namespace vandri
