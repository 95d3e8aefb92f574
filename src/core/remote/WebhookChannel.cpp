/*
 * Fills the user's body template with a notice's fields and POSTs it as JSON to the webhook
 * address, treating any status outside 200 to 299 as a failure.
 */
#include "core/remote/WebhookChannel.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "core/remote/NoticeHttp.h"

namespace vandri {

namespace {

// The inside of a JSON string holding `value`.
std::string JsonEscaped(const std::string& value) {
  // Invalid UTF-8 becomes U+FFFD instead of throwing; the dump is a quoted string, so say "hi"
  // becomes "say \"hi\"", and cutting the outer quotes leaves say \"hi\".
  std::string quoted =
      nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return quoted.substr(1, quoted.size() - 2);
}

}  // namespace

std::string FillNoticeTemplate(const std::string& bodyTemplate, const Notice& notice) {
  const std::pair<const char*, std::string> fields[] = {
      {"{title}", notice.title},
      {"{text}", notice.text},
      {"{link}", notice.link},
      {"{account}", notice.account},
      {"{event}", EventName(notice.event)},
      {"{picture}", Base64(notice.jpeg)},
  };
  std::string out;
  std::size_t at = 0;
  // One pass from left to right: a filled-in value goes to out and is never scanned again, so a
  // title that contains {text} is not expanded.
  while (at < bodyTemplate.size()) {
    bool replaced = false;
    if (bodyTemplate[at] == '{') {
      for (const auto& [name, value] : fields) {
        if (bodyTemplate.compare(at, std::char_traits<char>::length(name), name) == 0) {
          out += JsonEscaped(value);
          at += std::char_traits<char>::length(name);
          replaced = true;
          break;
        }
      }
    }
    // A lone '{' or an unknown name such as {x} is copied one byte at a time and stays as written.
    if (!replaced) out += bodyTemplate[at++];
  }
  return out;
}

void WebhookChannel::Send(const Notice& notice) {
  // A copy, so the Content-Type line is added on each call without growing headers_.
  std::vector<std::string> headers = headers_;
  headers.push_back("Content-Type: application/json; charset=utf-8");
  long status =
      SendNoticeRequest("POST", url_, headers, FillNoticeTemplate(template_, notice), timeout_);
  if (status < 200 || status >= 300) throw NoticeError("HTTP " + std::to_string(status));
}

}  // namespace vandri
