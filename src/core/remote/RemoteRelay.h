#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/remote/ForwardingHost.h"
#include "core/remote/Notifier.h"
#include "core/remote/RemoteAnswers.h"
#include "core/remote/RemoteHost.h"
#include "core/remote/RemoteSettings.h"
#include "core/session/Clock.h"

namespace vandri {

class AnswerPageHub;
class Engine;

// The engine's host in a front that may go remote: every call reaches the front's own host, and
// the remote side that remote.json makes (the phone's channels and the answer page) hears of the
// events that matter to it. Apply puts a new remote side in place while the engine runs, so a
// changed remote.json takes effect without a restart.
//
// The engine thread makes the EngineHost calls; Apply, Attach and the queries may come from any
// thread. Nothing here waits for the network, and no page is stopped under the lock or on the
// thread that calls Apply: a page that goes refuses everything at once and is stopped on a
// thread of its own (or, when the engine stops, on the engine's thread).
//
// With a hub, the page is the one every account of the program shares: the relay has a desk
// there, and stops nothing; the page stops once no account uses it.
class RemoteRelay final : public ForwardingHost {
 public:
  RemoteRelay(EngineHost& front, Clock& clock, std::string account, AnswerPageHub* hub = nullptr);
  // Joins the retired remote sides: their channels finish what they had queued.
  ~RemoteRelay() override;
  // The threads of retired sides not yet joined; finished ones are joined at the next Apply.
  std::size_t RetiringThreads() const;
  RemoteRelay(const RemoteRelay&) = delete;
  RemoteRelay& operator=(const RemoteRelay&) = delete;

  // The engine the page's answers go to and whose log the page shows; before it starts.
  void Attach(Engine& engine) { engine_ = &engine; }

  // The channels and the page `settings` ask for replace the ones in use. A question still open
  // is shown on the new page under a new link, and the phone hears of that link. Answers what
  // went wrong, empty when nothing did: a page that cannot listen is left out and said so.
  std::string Apply(const RemoteSettings& settings);

  // Whether `question` can still be answered from the page: its link has not run out, or an
  // answer came in that the engine has yet to close the question on.
  bool AwaitsRemoteAnswer(int question) const;
  // The open question's link, empty without a page or an open question.
  std::string CurrentLink() const;
  // The port the page listens on; 0 without one.
  int PagePort() const;

  // The program is about to close or power the computer off; `what` says which and why.
  void Closing(const std::string& what);

  void AddLog(const LogEntry& entry) override;
  void PublishEvent(const EngineEvent& event) override;
  void VerificationNeeded(const VerificationRequest& request) override;
  void VerificationClosed(int question) override;
  void SessionLost() override;
  void Stopped() override;

 private:
  struct Side {
    std::unique_ptr<Notifier> notifier;
    // Shared with a stop under way outside the lock, and with the hub's other accounts.
    std::shared_ptr<RemoteAnswers> page;
    int desk = 0;  // this account's, at `page`
    std::unique_ptr<RemoteHost> host;
  };

  struct Retiring {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };

  // The channels `settings` ask for, and a new page when `newPage`; no host yet.
  std::shared_ptr<Side> Build(const RemoteSettings& settings, bool newPage, std::string& problems);
  void Retire(std::shared_ptr<Side> side);
  // The side's page answers none of this account's questions any more.
  void Refuse(Side& side) const;
  void Log(const std::string& text);

  Clock& clock_;
  std::string account_;
  AnswerPageHub* hub_;
  // The remote host's own front: the relay itself talks to the real one.
  std::unique_ptr<EngineHost> silent_;
  std::atomic<Engine*> engine_{nullptr};

  std::mutex applyMutex_;  // one change at a time
  mutable std::mutex mutex_;
  std::shared_ptr<Side> side_;
  std::optional<VerificationRequest> open_;
  bool stopped_ = false;
  std::vector<Retiring> retiring_;
};

}  // namespace vandri
