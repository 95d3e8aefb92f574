#include "core/session/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "core/session/TextUtil.h"

namespace vandri {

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
    } else if (name == "SET-COOKIE") {
      const std::string_view pair = value.substr(0, value.find(';'));
      const std::size_t eq = pair.find('=');
      if (eq != std::string_view::npos && eq > 0)
        t->SetCookie(pair.substr(0, eq), pair.substr(eq + 1));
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

  bool Aborted() const { return client->abort_ != nullptr && client->abort_->load(); }
  std::int64_t sent = 0;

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
  response.body = compressor_ != nullptr ? compressor_->Decode(transfer.body, transfer.encoding)
                                         : std::move(transfer.body);
  return response;
}

}  // namespace vandri
