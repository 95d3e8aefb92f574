#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace vandri {

// One request as the answer page sees it: the path decoded, the query's items decoded, the
// body as it came (form text, at most AnswerServer::kMaxBody bytes).
struct PageRequest {
  std::string method;
  std::string path;
  std::vector<std::pair<std::string, std::string>> query;
  std::string body;

  // The first query item named `key`; empty when there is none.
  std::string Query(const std::string& key) const;
};

struct PageReply {
  int status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

// The HTTP side of the answer page, made for a network where anyone may connect: it serves
// with libmicrohttpd on a thread of its own and bounds what a stranger can hold. A request
// must come whole within kRequestDeadline of its connection's start (or of the connection's
// last answer) and fit kConnectionMemory with at most kMaxHeaderLines header lines; a body
// longer than kMaxBody, or one whose length is not said up front, is refused before it is
// read. Connections are bounded in all and per address: a new connection from an address that
// holds its share replaces the oldest of that address's connections still waiting for a
// request, and when all are taken, the oldest of all that wait makes room, so that strangers
// holding connections open cannot keep the phone out, not even from the phone's own address
// (the same computer, proxy, tunnel or NAT). Only when every connection it could replace is
// being answered is a new one closed at once.
//
// Stop closes every client connection, whatever the client is doing, and returns once the
// serving thread has ended: it never waits for a client. The handler runs on the serving
// thread and must not block.
class AnswerServer {
 public:
  using Handler = std::function<PageReply(const PageRequest&)>;

  static constexpr std::size_t kMaxBody = 4096;
  static constexpr std::size_t kConnectionMemory = 16 * 1024;
  static constexpr std::size_t kMaxHeaderLines = 48;
  static constexpr unsigned kMaxConnections = 32;
  static constexpr unsigned kMaxPerAddress = 8;
  // Silence on a connection, the wait for a kept-alive connection's next request included.
  static constexpr std::chrono::seconds kIdleTimeout{2};
  static constexpr std::chrono::seconds kRequestDeadline{5};

  // `refusal` answers what the server refuses itself, under the status that says why.
  AnswerServer(Handler handler, PageReply refusal);
  ~AnswerServer();
  AnswerServer(const AnswerServer&) = delete;
  AnswerServer& operator=(const AnswerServer&) = delete;

  // Start and Stop may be called from any thread.
  // Listens on `address` (an IPv4 or IPv6 address, or a name of this computer) and `port`
  // (0: any free one) and starts serving; answers the port. Throws std::runtime_error when the
  // address cannot be used or bound.
  int Start(const std::string& address, int port);
  void Stop();

  // The connection limits in force: fewer than the constants when the process may open only
  // a few files, so that the engine's own requests always find a descriptor.
  static unsigned ConnectionLimit();
  static unsigned PerAddressLimit();

 private:
  class Loop;
  Handler handler_;
  PageReply refusal_;
  std::mutex mutex_;  // Start and Stop may come from different threads
  std::unique_ptr<Loop> loop_;
};

}  // namespace vandri
