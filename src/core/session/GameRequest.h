#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/session/ChannelOptions.h"
#include "core/session/Compressor.h"
#include "core/session/HttpClient.h"

namespace pugi {
class xml_document;
}

namespace vandri {

inline constexpr const char* kFirefoxAgent =
    "Mozilla/5.0 (Windows; U; Windows NT 5.1; zh-CN; rv:1.9.2.8) Firefox/3.6.8";

// The game profile: the fixed headers in their order, the cookie string as its own line, the
// flash version, 10 s, gzip and deflate decoded; the cap of a script's answer.
void PrepareRequest(HttpClient& client, const std::string& cookie, const ChannelOptions& options,
                    const Compressor& compressor);
// The game profile for a file of the game (a catalogue), with the cap of a file.
void PrepareFileRequest(HttpClient& client, const std::string& cookie,
                        const ChannelOptions& options, const Compressor& compressor);
// The login profile: no User-Agent, the farm game's Referer, 5 s.
void PrepareLoginClient(HttpClient& client, const std::string& cookie,
                        const ChannelOptions& options, const Compressor& compressor);
// The verification prompt's profile: the Firefox text, the verify page as Referer, 5 s.
void PreparePromptClient(HttpClient& client, const std::string& cookie,
                         const ChannelOptions& options, const Compressor& compressor);

// A plain client, for files of the maker: no header lines (the library's defaults), no cookie,
// no decompression; the game's read time-out, the rate floor, the cap of a file and the
// channel's abort flag.
void PreparePlainClient(HttpClient& client, const ChannelOptions& options);

// Form items "key=value" joined by "&", as they stand.
std::string JoinItems(const std::vector<std::string>& items);

// POSTs the items to the game CGI script `script` ("card_user_mainpage") and answers the body.
std::string GamePost(HttpClient& client, const ChannelOptions& options, std::string_view script,
                     const std::vector<std::string>& items);

// Parses an answer body as one well-formed UTF-8 XML document; throws TransportError when it is
// none (text beside the root element, a second root, no root at all).
void LoadAnswer(pugi::xml_document& doc, const std::string& body);
// The same in the body's own bytes, which the document then points into and changes: no copy of
// a large body, which must outlive `doc`.
void LoadAnswerInPlace(pugi::xml_document& doc, std::string& body);

// The envelope of a game answer: `code` (absent = 0) and the decoded `message`, on a root of any
// name but an HTML page's (<html> in any case), which throws TransportError.
struct Envelope {
  static constexpr int kNeedCode = -1103;
  static constexpr int kSessionLost = -1001;
  int code = 0;
  std::string message;
};
Envelope ReadEnvelope(const pugi::xml_document& doc);
// The same from the root's name and its `code` and `message` values (empty when absent).
Envelope ReadEnvelope(std::string_view root, std::string_view code, std::string_view message);

}  // namespace vandri
