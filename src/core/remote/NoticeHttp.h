#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace vandri {

// One request of a notification channel: `method` ("POST", "PUT") with `body` as it stands and
// the header lines given. Answers the HTTP status; throws NoticeError for a failed transfer.
long SendNoticeRequest(const std::string& method, const std::string& url,
                       const std::vector<std::string>& headers, const std::string& body,
                       std::chrono::milliseconds timeout);

// "=?UTF-8?B?...?=" for a header value that is not plain ASCII, else the value itself.
std::string EncodedWord(const std::string& value);
std::string Base64(const std::string& bytes);

}  // namespace vandri
