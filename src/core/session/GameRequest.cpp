#include "core/session/GameRequest.h"

#include <pugixml.hpp>

#include "core/session/Entities.h"
#include "core/session/GameFacts.h"
#include "core/session/TextUtil.h"

namespace vandri {
namespace {

void Limit(HttpClient& client, std::chrono::milliseconds timeout, std::chrono::milliseconds cap,
           const ChannelOptions& options) {
  client.SetTimeout(timeout);
  client.SetRateFloor(options.rateFloor);
  client.SetRequestCap(cap);
  client.SetAbortFlag(options.abort);
}

// The headers of every profile, in the order they go out: the three fixed ones, the
// User-Agent when the profile has one, the Referer, the cookie string and the flash version.
void Configure(HttpClient& client, bool firefox, const std::string& referer,
               const std::string& cookie, std::chrono::milliseconds timeout,
               std::chrono::milliseconds cap, const ChannelOptions& options,
               const Compressor& compressor) {
  std::vector<std::string> lines{"Accept: *.*", "Accept-Encoding: gzip, deflate",
                                 "Accept-Language: zh-cn,zh;q=0.5"};
  if (firefox) lines.push_back(std::string("User-Agent: ") + kFirefoxAgent);
  lines.push_back("Referer: " + referer);
  lines.push_back("Cookie: " + cookie);
  lines.push_back("x-flash-version: 10,1,102,64");
  client.SetHeaders(std::move(lines));
  client.SetCompressor(&compressor);
  Limit(client, timeout, cap, options);
}

// An HTML page from anything on the way (a proxy, a portal, a web server's error page) has no
// `code` either, and would otherwise read as a success. Any other root is the game's own: the
// game does not promise one name for it.
bool IsWebPage(std::string_view root) {
  return EqualsIgnoreCase(root, "html");
}

// Why the top level of a parsed fragment is not one document, or null when it is: an optional
// declaration first, a document type before the root, exactly one root element, and no text.
const char* TopLevelFault(const pugi::xml_document& doc) {
  int elements = 0;
  bool first = true;
  for (const pugi::xml_node node : doc.children()) {
    switch (node.type()) {
      case pugi::node_declaration:
        if (!first) return "a declaration after the start";
        break;
      case pugi::node_doctype:
        if (elements > 0) return "a document type after the root element";
        break;
      case pugi::node_element:
        if (++elements > 1) return "more than one root element";
        break;
      default:
        return "text outside the root element";
    }
    first = false;
  }
  return elements == 0 ? "no root element" : nullptr;
}

}  // namespace

void PrepareRequest(HttpClient& client, const std::string& cookie, const ChannelOptions& options,
                    const Compressor& compressor) {
  Configure(client, true, options.hosts.staticCatalogueHost + std::string(game::kGameMoviePath),
            cookie, options.gameTimeout, options.gameRequestCap, options, compressor);
}

void PrepareFileRequest(HttpClient& client, const std::string& cookie,
                        const ChannelOptions& options, const Compressor& compressor) {
  PrepareRequest(client, cookie, options, compressor);
  client.SetRequestCap(options.fileRequestCap);
}

void PrepareLoginClient(HttpClient& client, const std::string& cookie,
                        const ChannelOptions& options, const Compressor& compressor) {
  Configure(client, false, options.hosts.farmStaticHost + std::string(game::kFarmMoviePath), cookie,
            options.loginTimeout, options.loginRequestCap, options, compressor);
}

void PreparePromptClient(HttpClient& client, const std::string& cookie,
                         const ChannelOptions& options, const Compressor& compressor) {
  Configure(client, true,
            options.hosts.staticCatalogueHost + std::string(game::kVerifyPagePath) +
                "?opuin=" + options.hosts.promptAccount + "&ret=-1103&type=1",
            cookie, options.loginTimeout, options.loginRequestCap, options, compressor);
}

void PreparePlainClient(HttpClient& client, const ChannelOptions& options) {
  Limit(client, options.gameTimeout, options.fileRequestCap, options);
}

std::string JoinItems(const std::vector<std::string>& items) {
  std::string body;
  for (const std::string& item : items) {
    if (!body.empty()) body += '&';
    body += item;
  }
  return body;
}

std::string GamePost(HttpClient& client, const ChannelOptions& options, std::string_view script,
                     const std::vector<std::string>& items) {
  return client.Post(game::ScriptUrl(options.hosts, script), JoinItems(items)).body;
}

namespace {

// Parsed as a fragment so that whatever lies beside the root element shows in the tree instead
// of being dropped; nothing inside the root element is parsed differently.
constexpr unsigned kAnswerOptions =
    pugi::parse_default | pugi::parse_fragment | pugi::parse_doctype | pugi::parse_declaration;

void CheckAnswer(const pugi::xml_document& doc, const pugi::xml_parse_result& parsed) {
  if (!parsed) throw TransportError(std::string("answer is not XML: ") + parsed.description());
  if (const char* fault = TopLevelFault(doc)) {
    throw TransportError(std::string("answer is not one XML document: ") + fault);
  }
}

}  // namespace

void LoadAnswer(pugi::xml_document& doc, const std::string& body) {
  CheckAnswer(doc, doc.load_buffer(body.data(), body.size(), kAnswerOptions, pugi::encoding_utf8));
}

void LoadAnswerInPlace(pugi::xml_document& doc, std::string& body) {
  // With the string's closing NUL, as the copying parse ends its own copy: a text cut short
  // fails with the same words.
  CheckAnswer(doc, doc.load_buffer_inplace(body.data(), body.size() + 1, kAnswerOptions,
                                           pugi::encoding_utf8));
}

Envelope ReadEnvelope(const pugi::xml_document& doc) {
  const pugi::xml_node root = doc.document_element();
  return ReadEnvelope(root.name(), root.attribute("code").value(),
                      root.attribute("message").value());
}

Envelope ReadEnvelope(std::string_view root, std::string_view code, std::string_view message) {
  if (IsWebPage(root)) {
    throw TransportError("answer is not the game's: its root is <" + std::string(root) + ">");
  }
  Envelope envelope;
  envelope.code = ParseWholeNumber<int>(code).value_or(0);
  envelope.message = DecodeEntities(message);
  return envelope;
}

}  // namespace vandri
