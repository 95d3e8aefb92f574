#include "core/session/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <mutex>

#include "core/session/DeveloperTrace.h"
#include "core/session/TextUtil.h"

namespace vandri {

namespace {

bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7f;
}

bool HasControlByte(std::string_view text) {
  return std::any_of(text.begin(), text.end(), IsControl);
}

// RFC 2616's token, which RFC 6265 asks of a cookie's name: visible ASCII but the separators.
bool IsToken(std::string_view text) {
  constexpr std::string_view kSeparators = "()<>@,;:\\\"/[]?={} ";
  return std::all_of(text.begin(), text.end(), [&](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > 0x20 && byte < 0x7f && kSeparators.find(c) == std::string_view::npos;
  });
}

// Without the spaces and tabs around it, as RFC 6265 reads a cookie's name and value.
std::string_view TrimmedBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A text from a server as a trace line can hold it: bytes outside visible ASCII in hex.
std::string Printable(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7f || c == '"' || c == '\\') {
      out += "\\x" + EncodeHex(std::string_view(&c, 1));
    } else {
      out += c;
    }
  }
  return out += '"';
}

}  // namespace

// What one transfer collects while libcurl runs it.
struct HttpTransfer {
  HttpClient* client;
  std::string body;
  std::string encoding;
  bool tooLarge = false;
  std::int64_t moved = 0;  // bytes received or sent so far, header lines included

  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto* t = static_cast<HttpTransfer*>(self);
    if (t->body.size() + size * count > t->client->bodyLimit_) {
      t->tooLarge = true;
      return 0;  // ends the transfer with an error
    }
    t->body.append(data, size * count);
    t->moved += static_cast<std::int64_t>(size * count);
    return size * count;
  }

  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto* t = static_cast<HttpTransfer*>(self);
    t->moved += static_cast<std::int64_t>(size * count);
    std::string_view line(data, size * count);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {  // a new answer, after a redirect too
      t->encoding.clear();
      return size * count;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return size * count;
    const std::string name = AsciiUpper(line.substr(0, colon));
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    if (name == "CONTENT-ENCODING") {
      t->encoding = std::string(value);
    } else if (name == "CONTENT-LENGTH") {
      t->ReserveBody(value);
    } else if (name == "SET-COOKIE") {
      t->TakeCookie(value);
    }
    return size * count;
  }

  static int OnProgress(void* self, curl_off_t expected, curl_off_t received, curl_off_t,
                        curl_off_t ulnow) {
    auto* t = static_cast<HttpTransfer*>(self);
    t->sent = static_cast<std::int64_t>(ulnow);
    if (t->client->progress_) t->client->progress_(received, expected);
    return t->Aborted() ? 1 : 0;
  }

  // Room for the body the answer announces, up to the limit, so that a large body is not grown
  // by copying into ever larger buffers; the room is only taken as the bytes come.
  void ReserveBody(std::string_view length) {
    std::size_t announced = 0;
    const auto [end, error] =
        std::from_chars(length.data(), length.data() + length.size(), announced);
    if (error == std::errc() && end == length.data() + length.size()) {
      body.reserve(std::min(announced, client->bodyLimit_));
    }
  }

  bool Aborted() const { return client->abort_ != nullptr && client->abort_->load(); }
  std::int64_t sent = 0;

  // The name and value of a Set-Cookie line, parsed as RFC 6265 has it. Every later request of
  // the session sends them in its Cookie line, so a cookie that could break that line (a name
  // that is no token, a control byte: a bare CR starts a header line of the server's choosing
  // on some servers) is dropped.
  void TakeCookie(std::string_view line) {
    const std::string_view pair = line.substr(0, line.find(';'));
    const std::size_t eq = pair.find('=');
    if (eq == std::string_view::npos) return;
    const std::string_view name = TrimmedBlanks(pair.substr(0, eq));
    const std::string_view value = TrimmedBlanks(pair.substr(eq + 1));
    if (name.empty()) return;
    if (!IsToken(name) || HasControlByte(value)) {
      client->TraceLine(
          "a cookie refused, " +
          std::string(IsToken(name) ? "its value holds a control byte" : "its name is no token") +
          ": name " + Printable(name) + ", value of " + std::to_string(value.size()) + " bytes");
      return;
    }
    SetCookie(name, value);
  }

  void SetCookie(std::string_view name, std::string_view value) {
    for (auto& cookie : client->cookies_) {
      if (cookie.first == name) {
        cookie.second = value;
        return;
      }
    }
    client->cookies_.emplace_back(std::string(name), std::string(value));
  }
};

namespace {

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Leading and trailing blanks and control characters of a form body are not sent.
std::string_view Trimmed(std::string_view body) {
  while (!body.empty() && static_cast<unsigned char>(body.front()) <= ' ') body.remove_prefix(1);
  while (!body.empty() && static_cast<unsigned char>(body.back()) <= ' ') body.remove_suffix(1);
  return body;
}

}  // namespace

// Runs the transfer and watches it: the read time-out is a time without progress, measured to
// the millisecond. (The library's own low-speed limit is an average over several seconds in
// whole seconds, so a stall right after the request was sent would go unnoticed for five more:
// it serves as the floor on the rate, against a server that sends a byte now and then.)
int HttpClient::Run(void* handle, HttpTransfer& transfer) const {
  CURL* h = static_cast<CURL*>(handle);
  std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(),
                                                              curl_multi_cleanup);
  if (!multi || curl_multi_add_handle(multi.get(), h) != CURLM_OK) {
    throw TransportError("cannot start an HTTP transfer");
  }
  using Clock = std::chrono::steady_clock;
  // A quit is seen within this long even while nothing moves.
  constexpr auto kAbortCheck = std::chrono::milliseconds(20);
  std::int64_t moved = -1;
  Clock::time_point lastMove = Clock::now();
  CURLcode result = CURLE_OK;
  for (;;) {
    int running = 0;
    if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
      result = CURLE_RECV_ERROR;
      break;
    }
    if (running == 0) {
      int queued = 0;
      while (const CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
        if (message->msg == CURLMSG_DONE) result = message->data.result;
      }
      break;
    }
    if (transfer.Aborted()) {
      result = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    const Clock::time_point now = Clock::now();
    if (transfer.moved + transfer.sent != moved) {
      moved = transfer.moved + transfer.sent;
      lastMove = now;
    }
    const auto still = std::chrono::duration_cast<std::chrono::milliseconds>(now - lastMove);
    if (still >= timeout_) {
      result = CURLE_OPERATION_TIMEDOUT;
      break;
    }
    const auto wait = std::min<std::chrono::milliseconds>(timeout_ - still, kAbortCheck);
    curl_multi_poll(multi.get(), nullptr, 0, static_cast<int>(wait.count()), nullptr);
  }
  curl_multi_remove_handle(multi.get(), h);
  return static_cast<int>(result);
}

void HttpClient::TraceLine(const std::string& line) const {
  if (trace_) {
    trace_(line);
  } else {
    DeveloperTrace(line);
  }
}

HttpResponse HttpClient::Get(const std::string& url) {
  return Perform(url, nullptr);
}

HttpResponse HttpClient::Post(const std::string& url, std::string_view body) {
  const std::string trimmed(Trimmed(body));
  return Perform(url, &trimmed);
}

std::string HttpClient::CookieString() const {
  std::string text;
  for (const auto& [name, value] : cookies_) {
    if (value.empty()) continue;
    if (!text.empty()) text += "; ";
    text += name + "=" + value;
  }
  return text;
}

HttpResponse HttpClient::Perform(const std::string& url, const std::string* postBody) {
  InitCurlOnce();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) throw TransportError("cannot create an HTTP client");
  curl_slist* list = nullptr;
  for (const std::string& line : headers_) list = curl_slist_append(list, line.c_str());
  if (postBody != nullptr) list = curl_slist_append(list, "Expect:");  // no 100-continue round trip
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(list, curl_slist_free_all);

  HttpTransfer transfer{this, {}, {}, false};
  CURL* h = curl.get();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_HTTP_CONTENT_DECODING, 0L);  // the Compressor decodes
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, HttpTransfer::OnBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, HttpTransfer::OnHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, HttpTransfer::OnProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS,
                   std::max<long>(1, static_cast<long>(timeout_.count())));
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS,
                   std::max<long>(1, static_cast<long>(requestCap_.count())));
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, rateFloor_.bytesPerSecond);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(rateFloor_.window.count()));
  char cause[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, cause);
  if (postBody != nullptr) {
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, postBody->c_str());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, static_cast<long>(postBody->size()));
  }

  const auto rc = static_cast<CURLcode>(Run(h, transfer));
  if (transfer.tooLarge)
    throw TransportError("answer larger than " + std::to_string(bodyLimit_) + " bytes");
  if (rc != CURLE_OK) {
    // The library's own words say which limit ended it: the floor, the cap or the connection.
    std::string why = cause;
    if (why.empty() && rc == CURLE_OPERATION_TIMEDOUT) {
      why = "nothing moved for " + std::to_string(timeout_.count()) + " ms";
    }
    throw TransportError("HTTP transfer failed: " + (why.empty() ? curl_easy_strerror(rc) : why));
  }
  HttpResponse response;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
  if (response.status >= 400)
    throw TransportError("HTTP status " + std::to_string(response.status));
  if (compressor_ != nullptr) {
    response.body = compressor_->Decode(std::move(transfer.body), transfer.encoding);
  } else {
    response.body = std::move(transfer.body);
    response.encoding = std::move(transfer.encoding);
  }
  return response;
}

}  // namespace vandri
