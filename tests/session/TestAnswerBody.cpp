// The body of an answer as the client keeps it: whole, and held once at its own size, so that a
// large answer (the card catalogue) costs no more than itself.
#include <gtest/gtest.h>

#include <string>

#include "core/session/HttpClient.h"
#include "support/Deflate.h"
#include "support/RawAnswers.h"

namespace vandri::test {
namespace {

// With or without a decoder, plain or gzip-compressed, announced or not: the text arrives whole
// and no larger than it is, so that nothing grown by doubling or copied on the way is kept.
TEST(AnswerBody, ALargeBodyIsKeptWholeAtItsOwnSize) {
  std::string text;
  for (int id = 0; text.size() < 300000; ++id) {
    text += "<card id=\"" + std::to_string(id) + "\" name=\"春风之秋月\"/>";
  }
  const std::string gzip = Deflate(text, 31);
  const Compressor compressor;
  struct Case {
    const char* what;
    bool decoder;
    std::string head;
    const std::string& body;
  };
  const Case cases[] = {
      {"plain, announced, no decoder", false,
       "Content-Length: " + std::to_string(text.size()) + "\r\n", text},
      {"plain, announced, decoded", true, "Content-Length: " + std::to_string(text.size()) + "\r\n",
       text},
      {"gzip, announced, decoded", true,
       "Content-Encoding: gzip\r\nContent-Length: " + std::to_string(gzip.size()) + "\r\n", gzip},
      {"gzip, not announced, decoded", true, "Content-Encoding: gzip\r\n", gzip},
  };
  RawAnswers server;
  for (const auto& [what, decoder, head, body] : cases) {
    server.Answer("HTTP/1.1 200 OK\r\n" + head + "Connection: close\r\n\r\n" + body);
    HttpClient client;
    if (decoder) client.SetCompressor(&compressor);
    const HttpResponse answer = client.Get(server.BaseUrl() + "/card/mk/card_info.xml");
    EXPECT_EQ(answer.body, text) << what;
    EXPECT_LE(answer.body.capacity(), text.size() + text.size() / 16) << what;
  }
}

}  // namespace
}  // namespace vandri::test
