#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/session/GameRequest.h"
#include "support/RawAnswers.h"

namespace vandri::test {
namespace {

using Cookies = std::vector<std::pair<std::string, std::string>>;

bool HoldsControlByte(const std::string& text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return true;
  }
  return false;
}

// The lines of a request's head, without the blank line that ends it.
std::vector<std::string> HeadLines(const std::string& head) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = head.find("\r\n", at)) != std::string::npos; at = end + 2) {
    if (end == at) break;
    lines.push_back(head.substr(at, end - at));
  }
  return lines;
}

// The cookies an answer sets go into the Cookie line of every later request of the session: one
// whose name is no token or that holds a control byte is dropped with one line of the
// developer's trace, and the others are kept as RFC 6265 reads them.
TEST(AnswerCookies, OneThatCouldBreakAHeaderLineIsDroppedWithATraceLine) {
  struct Case {
    const char* name;
    std::string setCookies;
    Cookies kept;
    std::size_t refused;
  };
  const Case cases[] = {
      {"a bare CR in the value", "Set-Cookie: skey=@a1\rX-Injected: 1; path=/\r\n", {}, 1},
      {"a control byte in the value", std::string("Set-Cookie: skey=@a\x01z\r\n"), {}, 1},
      {"DEL in the value", "Set-Cookie: skey=@a\x7f\r\n", {}, 1},
      {"a tab inside the name", "Set-Cookie: sk\tey=1\r\n", {}, 1},
      {"a separator in the name", "Set-Cookie: sk@ey=1\r\n", {}, 1},
      {"a byte past ASCII in the name", "Set-Cookie: sk\xc3\xa9y=1\r\n", {}, 1},
      {"a good cookie beside a bad one",
       "Set-Cookie: uin=o0010001; path=/\r\nSet-Cookie: skey=@a1\rCookie: uin=o1\r\n",
       {{"uin", "o0010001"}},
       1},
      {"blanks around the name and the value",
       "Set-Cookie:  uin = o0010001 ; path=/\r\n",
       {{"uin", "o0010001"}},
       0},
      {"separators and quotes in the value",
       "Set-Cookie: skey=\"@a=b/c\"\r\n",
       {{"skey", "\"@a=b/c\""}},
       0},
  };
  RawAnswers server;
  Compressor compressor;
  ChannelOptions options;
  options.hosts.staticCatalogueHost = server.BaseUrl();
  for (const auto& [name, setCookies, kept, refused] : cases) {
    SCOPED_TRACE(name);
    server.Answer("HTTP/1.1 200 OK\r\n" + setCookies + "Content-Length: 2\r\n\r\nok");
    HttpClient login;
    PrepareLoginClient(login, "", options, compressor);
    std::vector<std::string> traced;
    login.SetTrace([&](const std::string& line) { traced.push_back(line); });
    EXPECT_EQ(login.Get(server.BaseUrl() + "/login").body, "ok");
    EXPECT_EQ(login.Cookies(), kept);
    EXPECT_EQ(traced.size(), refused);
    for (const std::string& line : traced) EXPECT_FALSE(HoldsControlByte(line)) << line;

    // The next game request of the session: its Cookie line is the kept cookies' (the library
    // leaves out a line with nothing after its colon), and no line of its head holds a control
    // byte.
    server.Answer("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    HttpClient game;
    PrepareRequest(game, login.CookieString(), options, compressor);
    game.Get(server.BaseUrl() + "/cgi-bin/card_user_mainpage");
    const auto heads = server.TakeHeads();
    ASSERT_EQ(heads.size(), 2u);
    const auto lines = HeadLines(heads.back());
    std::vector<std::string> cookieLines;
    for (const std::string& line : lines) {
      EXPECT_FALSE(HoldsControlByte(line)) << line;
      if (line.starts_with("Cookie:")) cookieLines.push_back(line);
    }
    EXPECT_EQ(cookieLines, kept.empty()
                               ? std::vector<std::string>{}
                               : std::vector<std::string>{"Cookie: " + login.CookieString()});
  }
}

}  // namespace
}  // namespace vandri::test
