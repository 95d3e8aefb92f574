/*
 * Sends a notice as one request to the topic URL. The title, optional click link and token go in
 * headers, and the text or the picture goes in the body. A status outside 200–299 becomes a
 * NoticeError.
 */
#include "core/remote/NtfyChannel.h"

#include "core/remote/NoticeHttp.h"

namespace vandri {

namespace {

// Header values carry no line breaks; the service reads "\n" in a Message header as one.
std::string OneLine(const std::string& text) {
  std::string out;
  for (char c : text) {
    // For example "a\r\nb" becomes "a", a backslash, "n", "b".
    if (c == '\r') continue;
    if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

void NtfyChannel::Send(const Notice& notice) {
  // The title may be Chinese, so it is sent as an encoded word.
  std::vector<std::string> headers = {"Title: " + EncodedWord(notice.title)};
  if (!notice.link.empty()) headers.push_back("Click: " + notice.link);
  if (!accessToken_.empty()) headers.push_back("Authorization: Bearer " + accessToken_);
  long status = 0;
  if (notice.jpeg.empty()) {
    headers.push_back("Content-Type: text/plain; charset=utf-8");
    status = SendNoticeRequest("POST", url_, headers, notice.text, timeout_);
  } else {
    headers.push_back("Filename: captcha.jpg");
    // The text is folded to one line before encoding, because a header cannot hold a line break.
    headers.push_back("Message: " + EncodedWord(OneLine(notice.text)));
    status = SendNoticeRequest("PUT", url_, headers, notice.jpeg, timeout_);
  }
  if (status < 200 || status >= 300) throw NoticeError("HTTP " + std::to_string(status));
}

}  // namespace vandri
