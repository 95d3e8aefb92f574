#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/session/Compressor.h"

namespace vandri {

struct HttpTransfer;

struct HttpResponse {
  long status = 0;
  std::string body;  // decoded when the client has a compressor
  // The body's Content-Encoding when it is left as it came (the client has no compressor).
  std::string encoding;
};

// One HTTP client over libcurl, configured afresh for every request as the game expects.
// It keeps the cookies its answers set, for its own lifetime only, and sends none of them by
// itself: callers put the cookie string into a header line of their own.
// Throws TransportError for every failure of a transfer.
class HttpClient {
 public:
  // No header lines at all unless set: the library's defaults, for files of the maker; the
  // time-outs are the defaults below.
  HttpClient() = default;

  // Header lines ("Name: value") in the order they go out, after the Host line.
  void SetHeaders(std::vector<std::string> lines) { headers_ = std::move(lines); }
  // The read time-out: the longest the transfer may go without receiving or sending a byte, and
  // the longest a connection may take. A slow answer that keeps arriving is not cut off by it.
  void SetTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }
  // The whole request's limit, however steadily it arrives.
  void SetRequestCap(std::chrono::milliseconds cap) { requestCap_ = cap; }
  // The slowest transfer kept: one that moves fewer than `bytesPerSecond` on average all through
  // `window` (whole seconds, as libcurl counts) gives up, however regularly its bytes come.
  // 1 kB/s is several times slower than the slowest mobile line, and the window is twice the
  // game's read time-out, so that a pause the time-out allows never ends a request by itself.
  struct RateFloor {
    long bytesPerSecond = 1024;
    std::chrono::seconds window{20};
  };
  void SetRateFloor(RateFloor floor) { rateFloor_ = floor; }
  // Decodes gzip and deflate bodies; without one they arrive as the server sent them.
  void SetCompressor(const Compressor* compressor) { compressor_ = compressor; }
  // A transfer in progress stops as soon as this flag turns true (the program is closing).
  void SetAbortFlag(const std::atomic<bool>* abort) { abort_ = abort; }
  // Bytes received so far and the size the answer announced (0 when it names none), called on
  // the transferring thread while the body arrives.
  using Progress = std::function<void(std::int64_t received, std::int64_t expected)>;
  void SetProgress(Progress progress) { progress_ = std::move(progress); }
  // The largest body accepted; kMaxBody unless set (a program download is larger).
  void SetBodyLimit(std::size_t limit) { bodyLimit_ = limit; }
  // Where the client says what it dropped from an answer; the developer's trace unless set.
  using Trace = std::function<void(const std::string& line)>;
  void SetTrace(Trace trace) { trace_ = std::move(trace); }

  HttpResponse Get(const std::string& url);
  // A form POST of `body` as it stands (no encoding), content type x-www-form-urlencoded.
  HttpResponse Post(const std::string& url, std::string_view body);

  // Cookies set by the answers so far, in the order they were first set; a later value for the
  // same name replaces the earlier one in place.
  const std::vector<std::pair<std::string, std::string>>& Cookies() const { return cookies_; }
  // name=value of every cookie with a value, joined by "; ".
  std::string CookieString() const;

  static constexpr std::size_t kMaxBody = 8 * 1024 * 1024;
  // What a client has when its caller sets nothing: the game's read time-out and a generous cap,
  // so that no fetch waits forever on a server that stalls.
  static constexpr std::chrono::milliseconds kDefaultTimeout{10000};
  static constexpr std::chrono::milliseconds kDefaultRequestCap{300000};

 private:
  HttpResponse Perform(const std::string& url, const std::string* postBody);
  int Run(void* handle, HttpTransfer& transfer) const;
  void TraceLine(const std::string& line) const;
  friend struct HttpTransfer;

  std::vector<std::string> headers_;
  std::chrono::milliseconds timeout_ = kDefaultTimeout;
  std::chrono::milliseconds requestCap_ = kDefaultRequestCap;
  RateFloor rateFloor_;
  Trace trace_;
  const Compressor* compressor_ = nullptr;
  const std::atomic<bool>* abort_ = nullptr;
  Progress progress_;
  std::size_t bodyLimit_ = kMaxBody;
  std::vector<std::pair<std::string, std::string>> cookies_;
};

}  // namespace vandri
