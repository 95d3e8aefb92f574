#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "LoginService.h"
#include "SimWorld.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace sim {

enum class Compression { kNone, kGzip, kDeflate, kRawDeflate, kRotate };

// When the game asks for a verification code on its own: never, or at every n-th game request
// of a session. Faults can ask for one at any request besides.
struct VerifyPolicy {
  int every = 0;  // 0: off
};

enum class FaultKind {
  kCode,           // the envelope with `code` and `message` (-1103 also asks for a code)
  kHtmlPage,       // an HTML error page instead of the answer
  kWebPage,        // a web page that is well-formed XML, status 200 (a proxy's, a portal's)
  kNotXml,         // text that no XML reader takes
  kTruncatedGzip,  // the real answer, gzip-compressed and cut in half
  kDelay,          // the real answer, after `delayMs`
  kDrop,           // the connection closes before the body
  kTrickle,        // the real answer in kTricklePieces pieces, each after a pause of `delayMs`
  kDrip,           // the real answer a byte at a time, each after a pause of `delayMs`
  kBody,           // `message` as the whole answer, byte for byte: a hostile or broken server
};

inline constexpr int kTricklePieces = 8;

struct Fault {
  Fault(FaultKind k = FaultKind::kCode, int c = 0, std::string m = {}, int delay = 0, int n = 1)
      : kind(k), code(c), message(std::move(m)), delayMs(delay), times(n) {}
  FaultKind kind;
  int code;
  std::string message;
  int delayMs;
  int times;  // how many requests it answers
};

struct JournalEntry {
  std::string method;
  std::string path;
  std::string query;  // the raw query, without "?"
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // The body the server answered with, before compression: what the game made of the request.
  std::string answer;
};

struct SimOptions {
  std::uint64_t seed = 1;
  int accounts = kDefaultDemoAccounts;  // demo accounts, 10001 upwards
  // Unix time in milliseconds; the system clock when empty. Tests pass their virtual clock.
  std::function<std::int64_t()> clockMs;
  std::optional<std::string> catalogueXml;  // instead of the generated catalogue
  double refineTimeScale = 1.0;
  Compression compression = Compression::kRotate;
  VerifyPolicy verify;
  std::string manifestVersion = "1.0.0";
  AnswerShape shape = AnswerShape::kPlain;  // of every XML text it writes
  std::string host = "127.0.0.1";
  int port = 0;  // 0: any free port
  // Where the world is kept between starts: read from there when the file exists, written after
  // every request that changed the world. Without it the world lives as long as the server.
  std::optional<std::filesystem::path> worldFile;
};

// How the server's world began.
struct WorldStart {
  enum Kind { kMade, kKept, kDamaged };
  Kind kind = kMade;
  // kDamaged: where the file that could not be read now lies, and why it could not be read.
  std::filesystem::path setAside;
  std::string reason;
  // The start's time, "yyyymmdd-hhmmss" in UTC: what a file set aside is named after.
  std::string stamp;
};

// The practice server: every host role of the game on one port, over real HTTP.
// All public calls are thread-safe.
class SimServer {
 public:
  explicit SimServer(SimOptions options);
  ~SimServer();
  SimServer(const SimServer&) = delete;
  SimServer& operator=(const SimServer&) = delete;

  // Binds and starts serving on a thread of its own; throws std::runtime_error when it cannot.
  void Start();
  void Stop();
  int Port() const { return port_; }
  std::string BaseUrl() const;
  const WorldStart& Began() const { return began_; }

  template <class F>
  auto WithWorld(F&& f) {
    std::lock_guard lock(mutex_);
    return f(world_);
  }

  std::vector<JournalEntry> Journal() const;
  void ClearJournal();
  void AddFault(const std::string& path, Fault fault);
  void SetVerifyPolicy(VerifyPolicy policy);
  void SetCompression(Compression compression);
  void SetManifestVersion(std::string version);
  // Answers GET `path` with `body` from now on, before the built-in maker files: a test's own
  // manifest, page or download.
  void ServeFile(const std::string& path, std::string body);
  std::string LastCaptchaCode() const;
  // Signs `qq` in without the login exchange; answers the cookie string a client would hold.
  std::string OpenSession(const std::string& qq);
  // Every session ends: the game answers -1001 until the player signs in again.
  void EndAllSessions();
  // One player's sessions end, the others' go on.
  void EndSessionsOf(const std::string& qq);
  // The game wants a code from `qq` at its next request, as if the policy had chosen it.
  void AskForCode(const std::string& qq);

 private:
  struct Reply;
  void Handle(const httplib::Request& request, httplib::Response& response);
  Reply Route(const httplib::Request& request, const std::string& query);
  Reply GameScript(const httplib::Request& request, const std::string& script,
                   const std::string& query);
  Reply Admin(const httplib::Request& request);
  std::optional<Fault> TakeFault(const std::string& path);
  std::int64_t NowMs() const;
  World FirstWorld();
  // Writes the world to its file when it has changed since the last write; under the lock.
  void KeepWorld();

  SimOptions options_;
  WorldStart began_;
  mutable std::mutex mutex_;
  World world_;
  // The world file's text last written, without the catalogue, and the catalogue's, made once.
  std::string keptWorld_;
  std::string catalogueJson_;
  LoginService login_;
  std::vector<JournalEntry> journal_;
  std::map<std::string, std::deque<Fault>> faults_;
  std::map<std::string, std::string> servedFiles_;
  int rotate_ = 0;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  std::atomic<bool> listenEnded_{false};
  int port_ = 0;
};

std::string CompressionName(Compression compression);

}  // namespace sim
