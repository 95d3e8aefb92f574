/*
 * Holds the HTTP transport and header encoding shared by the channels. SendNoticeRequest performs
 * one blocking libcurl transfer and returns the status, leaving each channel to judge success.
 * Base64 and EncodedWord let non-ASCII titles travel in header lines.
 */
#include "core/remote/NoticeHttp.h"

#include <curl/curl.h>
#include <openssl/evp.h>

#include <memory>
#include <mutex>

#include "core/remote/NoticeChannel.h"

namespace vandri {

namespace {

std::size_t Discard(char*, std::size_t size, std::size_t count, void*) {
  return size * count;
}

}  // namespace

long SendNoticeRequest(const std::string& method, const std::string& url,
                       const std::vector<std::string>& headers, const std::string& body,
                       std::chrono::milliseconds timeout) {
  static std::once_flag once;
  // libcurl's global setup must run once before any handle exists, even though several channel
  // workers may reach this at the same time.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) throw NoticeError("libcurl");
  curl_slist* lines = nullptr;
  for (const std::string& line : headers) lines = curl_slist_append(lines, line.c_str());
  // Without this libcurl waits a second for a "100 Continue" before a larger body.
  lines = curl_slist_append(lines, "Expect:");
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> owned(lines, curl_slist_free_all);
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.c_str());
  // An explicit size sends the body as raw bytes, so a JPEG holding zero bytes is not cut short.
  // CUSTOMREQUEST lets the same body go as PUT.
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, lines);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
  // libcurl must not use signals for its time-out, because this runs on worker threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Discard);
  // Only http and https URLs are fetched; any other scheme fails the transfer.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  CURLcode result = curl_easy_perform(c);
  if (result != CURLE_OK) throw NoticeError(curl_easy_strerror(result));
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  return status;
}

std::string Base64(const std::string& bytes) {
  // The size is the padded Base64 length plus the NUL that EVP_EncodeBlock writes, e.g. 4 bytes
  // give 4*((4+2)/3)+1 = 9. The resize below then drops the NUL.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                               reinterpret_cast<const unsigned char*>(bytes.data()),
                               static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(length));
  return out;
}

std::string EncodedWord(const std::string& value) {
  bool plain = true;
  for (unsigned char c : value) {
    // Any control character or any byte at or above 0x7f, such as each byte of a UTF-8 Chinese
    // title, forces the encoded form.
    if (c < ' ' || c >= 0x7f) plain = false;
  }
  return plain ? value : "=?UTF-8?B?" + Base64(value) + "?=";
}

}  // namespace vandri
