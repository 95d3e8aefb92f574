#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/engine/EngineCommands.h"
#include "core/engine/EngineHost.h"
#include "core/engine/LogRing.h"
#include "core/session/Clock.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace vandri {

struct AnswerPageOptions {
  std::string address = "127.0.0.1";
  int port = 0;  // 0: any free port
  // The host name the phone uses in the link; empty: `address`.
  std::string linkHost;
};

// Whether a page bound to `address` is reachable from this computer only.
bool IsLoopbackAddress(const std::string& address);

// The page a phone answers a verification question on. A front creates one beside its own
// EngineHost, calls VerificationNeeded and VerificationClosed from its host methods, and the
// page posts the answer as the same AnswerCode command the front's own prompt sends.
//
// Each question gets a link with a fresh token of its own, valid for that question only, until
// it is answered and for at most kLinkLifetime. Anything else gets 403 with a body that says
// nothing of the game. The page sets no cookie, serves nothing from disk, and logs neither codes
// nor tokens.
//
// The server runs on its own threads; the public methods may be called from any thread.
class RemoteAnswers {
 public:
  using PostCommand = std::function<void(EngineCommand)>;
  using LogSource = std::function<std::vector<LogEntry>(std::uint64_t afterId)>;
  using LogLine = std::function<void(const std::string& text)>;

  static constexpr std::chrono::minutes kLinkLifetime{10};
  // Answers and new pictures asked for one question within one minute.
  static constexpr int kAttemptsPerMinute = 5;
  static constexpr std::size_t kLogLines = 20;

  RemoteAnswers(Clock& clock, PostCommand post, LogSource logAfter, LogLine log);
  ~RemoteAnswers();
  RemoteAnswers(const RemoteAnswers&) = delete;
  RemoteAnswers& operator=(const RemoteAnswers&) = delete;

  // Binds and starts serving; throws std::runtime_error when the address cannot be bound.
  void Start(const AnswerPageOptions& options);
  void Stop();
  int Port() const { return port_; }

  // A question, or a new picture of the open one. Answers the question's link.
  std::string VerificationNeeded(const VerificationRequest& request);
  // The question is over; its link answers 403 from now on.
  void VerificationClosed(int question);
  // The link of the open question, empty when none is open or it ran out.
  std::string CurrentLink() const;
  // Whether `question` may still be answered here: its link has not run out, or an answer came
  // in and the engine has yet to close the question.
  bool AwaitsAnswer(int question) const;

  // The page's answer to one request as the server has parsed it (path decoded, query in the
  // parameters); the server calls it for every GET and POST, and it needs no socket.
  void Handle(const httplib::Request& request, httplib::Response& response);

 private:
  struct OpenQuestion {
    int question = 0;
    std::string token;
    std::string text;
    CaptchaImage image;
    int pictureNumber = 0;
    std::int64_t expiresMs = 0;
    bool answered = false;
    std::deque<std::int64_t> attemptsMs;
  };

  // The open question the token opens, or nothing; the mutex is held.
  OpenQuestion* Unlock(const std::string& token);
  bool TakeAttempt(OpenQuestion& open);
  std::string LinkOf(const std::string& token) const;
  std::string PageHtml(const OpenQuestion& open, std::uint64_t afterId, const std::string& note);

  Clock& clock_;
  PostCommand post_;
  LogSource logAfter_;
  LogLine log_;
  std::unique_ptr<httplib::Server> server_;
  std::thread serving_;
  std::atomic<bool> servingEnded_{false};
  int port_ = 0;
  std::string linkBase_;
  bool wideOpenLogged_ = false;

  mutable std::mutex mutex_;
  std::optional<OpenQuestion> open_;
};

}  // namespace vandri
