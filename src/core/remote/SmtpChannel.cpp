/*
 * Sends a notice as one e-mail through libcurl's SMTP support. Each recipient goes both into the
 * envelope list and into the To header, the title goes into Subject through EncodedWord, and the
 * text and any JPEG become base64 parts of a MIME body. Every libcurl object is held in a
 * unique_ptr with its free function, so a throw frees it too, and a failed transfer becomes a
 * NoticeError carrying libcurl's message.
 */
#include "core/remote/SmtpChannel.h"

#include <curl/curl.h>

#include <ctime>
#include <memory>
#include <mutex>

#include "core/remote/NoticeHttp.h"

namespace vandri {

namespace {

// UTC with a fixed +0000 zone, so the header does not depend on the machine's zone; gmtime_r fills
// a local struct instead of a shared buffer.
std::string MailDate() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[64];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &utc);
  return text;
}

std::string Angled(const std::string& address) {
  return "<" + address + ">";
}

}  // namespace

void SmtpChannel::Send(const Notice& notice) {
  // Refused before libcurl is touched, so a channel without addresses opens no connection.
  if (options_.to.empty() || options_.from.empty()) throw NoticeError("no sender or recipient");
  static std::once_flag once;
  // curl_global_init must run once per process before any handle and is not thread-safe; call_once
  // lets the first Send do it even when several channels send at once.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) throw NoticeError("libcurl");
  CURL* c = curl.get();

  curl_slist* recipients = nullptr;
  std::string toLine = "To: ";
  // For two addresses a@x and b@y the header becomes "To: <a@x>, <b@y>".
  for (std::size_t i = 0; i < options_.to.size(); ++i) {
    recipients = curl_slist_append(recipients, Angled(options_.to[i]).c_str());
    toLine += (i > 0 ? ", " : "") + Angled(options_.to[i]);
  }
  // libcurl keeps these list pointers rather than copying the lists, so they must live until
  // curl_easy_perform returns; the unique_ptrs free them when Send returns or throws.
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> ownedRecipients(recipients,
                                                                              curl_slist_free_all);
  curl_slist* headers = nullptr;
  for (const std::string& line : {"Date: " + MailDate(), toLine, "From: " + Angled(options_.from),
                                  "Subject: " + EncodedWord(notice.title)}) {
    headers = curl_slist_append(headers, line.c_str());
  }
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> ownedHeaders(headers,
                                                                           curl_slist_free_all);

  std::unique_ptr<curl_mime, decltype(&curl_mime_free)> mime(curl_mime_init(c), curl_mime_free);
  curl_mimepart* body = curl_mime_addpart(mime.get());
  curl_mime_data(body, notice.text.data(), notice.text.size());
  curl_mime_type(body, "text/plain; charset=UTF-8");
  // base64 carries UTF-8 text and the picture's bytes intact through servers that accept only
  // 7-bit lines.
  curl_mime_encoder(body, "base64");
  if (!notice.jpeg.empty()) {
    curl_mimepart* picture = curl_mime_addpart(mime.get());
    curl_mime_data(picture, notice.jpeg.data(), notice.jpeg.size());
    curl_mime_type(picture, "image/jpeg");
    curl_mime_filename(picture, "captcha.jpg");
    curl_mime_encoder(picture, "base64");
  }

  curl_easy_setopt(c, CURLOPT_URL, options_.url.c_str());
  // Only smtp and smtps are allowed, so a url with another scheme fails instead of sending the
  // mail some other way.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  // With requireTls the transfer fails unless TLS is set up; without it libcurl tries STARTTLS and
  // goes on in the clear if the server declines.
  curl_easy_setopt(c, CURLOPT_USE_SSL, options_.requireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY);
  if (!options_.user.empty()) {
    curl_easy_setopt(c, CURLOPT_USERNAME, options_.user.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, options_.password.c_str());
  }
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, Angled(options_.from).c_str());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.timeout.count()));
  // Keeps libcurl from using signals for its timeouts, which would not work when Send runs off the
  // main thread.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  CURLcode result = curl_easy_perform(c);
  if (result != CURLE_OK) throw NoticeError(curl_easy_strerror(result));
}

}  // namespace vandri
