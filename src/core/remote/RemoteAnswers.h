#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/engine/EngineCommands.h"
#include "core/engine/EngineHost.h"
#include "core/engine/LogRing.h"
#include "core/remote/AnswerServer.h"
#include "core/session/Clock.h"

namespace vandri {

struct AnswerPageOptions {
  std::string address = "127.0.0.1";
  int port = 0;  // 0: any free port
  // The host name the phone uses in the link; empty: `address`.
  std::string linkHost;
};

// Whether a page bound to `address` is reachable from this computer only.
bool IsLoopbackAddress(const std::string& address);
// Whether `address` stands for every address of this computer, which no link can name.
bool IsWildcardAddress(const std::string& address);

// The page a phone answers a verification question on. A front creates one beside its own
// EngineHost, calls VerificationNeeded and VerificationClosed from its host methods, and the
// page posts the answer as the same AnswerCode command the front's own prompt sends.
//
// One page serves every account of the program: each account has a desk of its own (its
// engine's commands and log), and each question gets a link with a fresh token of its own,
// valid for that question only, until it is answered and for at most kLinkLifetime (on the
// steady clock, so that setting the computer's clock back does not lengthen it). The page
// names the question's account. Anything else gets 403 with a body that says nothing of the
// game. The page sets no cookie, serves nothing from disk, and logs neither codes nor tokens.
// A code is letters and digits only, so that nothing typed on the page can add an item to the
// game's request.
//
// The server runs on a thread of its own; the public methods may be called from any thread.
class RemoteAnswers {
 public:
  using PostCommand = std::function<void(EngineCommand)>;
  using LogSource = std::function<std::vector<LogEntry>(std::uint64_t afterId)>;
  using LogLine = std::function<void(const std::string& text)>;

  static constexpr std::chrono::minutes kLinkLifetime{10};
  // Answers and new pictures asked for one question within one minute.
  static constexpr int kAttemptsPerMinute = 5;
  static constexpr std::size_t kLogLines = 20;
  static constexpr std::size_t kMinCodeLength = 4;
  static constexpr std::size_t kMaxCodeLength = 8;

  // The desk of a page made for one unnamed account, which the calls without a desk use.
  static constexpr int kOnlyDesk = 1;

  // A page of one unnamed account, at desk kOnlyDesk.
  RemoteAnswers(Clock& clock, PostCommand post, LogSource logAfter, LogLine log);
  // A page with no desk yet; `log` hears what concerns the page itself.
  RemoteAnswers(Clock& clock, LogLine log);
  ~RemoteAnswers();
  RemoteAnswers(const RemoteAnswers&) = delete;
  RemoteAnswers& operator=(const RemoteAnswers&) = delete;

  // Binds and starts serving; throws std::runtime_error when the address cannot be bound.
  void Start(const AnswerPageOptions& options);
  // Closes every connection and the listening socket; returns at once whatever clients do.
  void Stop();
  // Refuses every request and posts nothing from now on, without touching the server: cheap
  // enough to call under a lock.
  void Close();
  int Port() const { return port_; }
  // Whether the page listens where `options` ask (their port 0: any); Renew then puts their
  // link host in place and drops the open question, whose next picture gets a new link.
  bool ListensAs(const AnswerPageOptions& options) const;
  void Renew(const AnswerPageOptions& options);

  // Account `account`'s desk: where its answers go (`post`), whose log the page shows and where
  // the page's lines about it go. Answers the desk's number for the calls below.
  int AddDesk(std::string account, PostCommand post, LogSource logAfter, LogLine log);
  // The desk's question is refused from now on, and the desk forgotten; an answer already on
  // its way to the desk has arrived when this returns.
  void RemoveDesk(int desk);
  // Renew for one desk: the link host for all, and that desk's open question dropped.
  void Renew(int desk, const AnswerPageOptions& options);

  // A question, or a new picture of the open one. Answers the question's link.
  std::string VerificationNeeded(const VerificationRequest& request) {
    return VerificationNeeded(kOnlyDesk, request);
  }
  std::string VerificationNeeded(int desk, const VerificationRequest& request);
  // The question is over; its link answers 403 from now on.
  void VerificationClosed(int question) { VerificationClosed(kOnlyDesk, question); }
  void VerificationClosed(int desk, int question);
  // The link of the desk's open question, empty when none is open or it ran out.
  std::string CurrentLink() const { return CurrentLink(kOnlyDesk); }
  std::string CurrentLink(int desk) const;
  // Whether `question` may still be answered here: its link has not run out, or an answer came
  // in and the engine has yet to close the question.
  bool AwaitsAnswer(int question) const { return AwaitsAnswer(kOnlyDesk, question); }
  bool AwaitsAnswer(int desk, int question) const;

  // One request, answered as the page answers it: the server's thread calls this for every
  // request that passed its limits.
  PageReply Respond(const PageRequest& request);

 private:
  struct OpenQuestion {
    int question = 0;
    std::string token;
    std::string text;
    CaptchaImage image;
    int pictureNumber = 0;
    std::int64_t expiresMs = 0;  // steady
    bool answered = false;
    std::deque<std::int64_t> attemptsMs;  // steady
  };

  struct Desk {
    std::string account;  // empty: the page's one account, which it need not name
    PostCommand post;
    LogSource logAfter;
    LogLine log;
    std::optional<OpenQuestion> open;
  };

  // What a token opens: a desk, its number and its open question; all null when nothing.
  struct Unlocked {
    int number = 0;
    Desk* desk = nullptr;
    OpenQuestion* open = nullptr;
  };
  // The mutex is held.
  Unlocked Unlock(const std::string& token);
  const Desk* FindDesk(int desk) const;
  bool TakeAttempt(OpenQuestion& open);
  std::string LinkOf(const std::string& token) const;
  void SetLinkBase(const AnswerPageOptions& options);
  std::string PageHtml(const Desk& desk, const OpenQuestion& open, std::uint64_t afterId,
                       const std::string& note);

  Clock& clock_;
  LogLine log_;
  AnswerServer server_;
  std::atomic<int> port_{0};
  std::string address_;  // as Start was given it
  bool wideOpenLogged_ = false;

  mutable std::mutex mutex_;
  // Held while an answer goes to its desk outside `mutex_`, so that RemoveDesk can wait for it.
  std::mutex posting_;
  std::string linkBase_;
  bool closed_ = false;
  std::map<int, Desk> desks_;
  int nextDesk_ = kOnlyDesk;
};

}  // namespace vandri
