/*
 * Test helpers around the practice server. Fetch makes one libcurl request, gathering the body
 * through Collect and the cookies and content encoding through CollectHeader. SimFixture starts a
 * server whose clock reads the fixture's nowMs and opens a session for account 10001. Game then
 * sends scripts with that cookie and parses each answer as XML.
 */
#include "support/SimFixture.h"

namespace vandri::test {
namespace {

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// Called once for each header line, including the status line and the blank line that ends the
// head; lines without a colon are skipped, and names are compared in lower case.
std::size_t CollectHeader(char* data, std::size_t size, std::size_t count, void* out) {
  auto* reply = static_cast<HttpReply*>(out);
  std::string line(data, size * count);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  const std::size_t colon = line.find(':');
  if (colon != std::string::npos) {
    std::string name = line.substr(0, colon);
    std::string value = line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "set-cookie") {
      // Only the pair before the first attribute is kept: "sid=abc; Path=/" gives ("sid", "abc"),
      // and a pair without '=' gets an empty value.
      const std::string pair = value.substr(0, value.find(';'));
      const std::size_t eq = pair.find('=');
      reply->cookies.emplace_back(pair.substr(0, eq),
                                  eq == std::string::npos ? "" : pair.substr(eq + 1));
    } else if (name == "content-encoding") {
      reply->contentEncoding = value;
    }
  }
  return size * count;
}

}  // namespace

std::string HttpReply::Cookie(const std::string& name) const {
  for (const auto& [k, v] : cookies) {
    if (k == name) return v;
  }
  // "(none)" tells a missing cookie apart from one that was set to an empty value.
  return "(none)";
}

HttpReply Fetch(const std::string& url, const std::string& cookie, const std::string& body,
                long timeoutMs) {
  HttpReply reply;
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, CollectHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reply);
  if (!cookie.empty()) curl_easy_setopt(curl, CURLOPT_COOKIE, cookie.c_str());
  if (!body.empty()) curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
  reply.result = curl_easy_perform(curl);
  // The status stays 0 when no response arrived, as on a timeout; result then holds the libcurl
  // error.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
  curl_easy_cleanup(curl);
  return reply;
}

void SimFixture::SetUp() {
  sim::SimOptions options;
  options.seed = 7;
  // The server reads time from nowMs, so Advance moves its clock without any waiting.
  options.clockMs = [this] { return nowMs.load(); };
  server = std::make_unique<sim::SimServer>(options);
  server->Start();
  cookie = server->OpenSession("10001");
}

pugi::xml_node SimFixture::Game(const std::string& script, const std::string& body) {
  const HttpReply reply = Fetch(Url("/cgi-bin/" + script), cookie, body);
  EXPECT_EQ(reply.result, CURLE_OK) << script;
  // The returned node belongs to the shared answer document, so the next Game call replaces it.
  EXPECT_TRUE(answer.load_string(reply.body.c_str())) << script << ": " << reply.body;
  return answer.document_element();
}

int SimFixture::GameCode(const std::string& script, const std::string& body) {
  return Game(script, body).attribute("code").as_int();
}

}  // namespace vandri::test
