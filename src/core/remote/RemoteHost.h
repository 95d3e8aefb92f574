#pragma once

#include <atomic>
#include <string>

#include "core/remote/ForwardingHost.h"
#include "core/remote/Notifier.h"
#include "core/remote/RemoteAnswers.h"

namespace vandri {

// Sits between the engine and a front's own host: every call goes on to the front unchanged,
// and the ones that matter away from the desk also reach the answer page and the phone. Either
// of `page` and `notifier` may be null; the account's questions go to its desk `desk` of the
// page. Called on the engine thread like any host.
class RemoteHost final : public ForwardingHost {
 public:
  RemoteHost(EngineHost& front, std::string account, RemoteAnswers* page, int desk,
             Notifier* notifier)
      : ForwardingHost(front),
        account_(std::move(account)),
        page_(page),
        desk_(desk),
        notifier_(notifier) {}
  // A page of one unnamed account.
  RemoteHost(EngineHost& front, std::string account, RemoteAnswers* page, Notifier* notifier)
      : RemoteHost(front, std::move(account), page, RemoteAnswers::kOnlyDesk, notifier) {}

  void AddLog(const LogEntry& entry) override;
  // A set handed in reaches the phone, in the words of the line beside it.
  void PublishEvent(const EngineEvent& event) override;
  void VerificationNeeded(const VerificationRequest& request) override;
  void VerificationClosed(int question) override;
  void SessionLost() override;
  // The page refuses the account's questions first: no answer is to reach an engine that is
  // ending. Its owner stops its server.
  void Stopped() override;

  // The program is about to close or power the computer off; `what` says which and why.
  void Closing(const std::string& what);

 private:
  void Notify(Notice notice);

  std::string account_;
  RemoteAnswers* page_;
  int desk_;
  Notifier* notifier_;
  LogEntry lastLine_;  // the line an event that comes next stands beside
  int notifiedQuestion_ = 0;
  std::string notifiedLink_;
};

}  // namespace vandri
