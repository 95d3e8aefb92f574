#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "core/session/GameRequest.h"
#include "fuzz/FuzzSupport.h"
#include "support/RawAnswers.h"

// The input is a raw HTTP answer, status line and header lines and body as a server sends them,
// to a login request. Whatever it holds, no byte of it that the client keeps (a cookie) puts a
// control byte into a header line of the session's next request, a game request carrying the
// login's cookies.
namespace {

using namespace vandri;

bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7f;
}

// A redirect may lead the client only back to the same server: a Location that names another
// host is renamed, so that the fuzzer never reaches beyond loopback.
std::string OnlyLocalRedirects(std::string_view answer) {
  std::string out;
  std::size_t at = 0;
  while (at < answer.size()) {
    std::size_t end = answer.find('\n', at);
    end = end == std::string_view::npos ? answer.size() : end + 1;
    std::string line(answer.substr(at, end - at));
    std::string name = line.substr(0, line.find(':'));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "location") {
      std::size_t value = line.find(':') + 1;
      while (value < line.size() && (line[value] == ' ' || line[value] == '\t')) ++value;
      const bool local =
          value < line.size() && line[value] == '/' &&
          (value + 1 >= line.size() || (line[value + 1] != '/' && line[value + 1] != '\\'));
      if (!local) line[0] = 'X';
    }
    out += line;
    at = end;
  }
  return out;
}

}  // namespace

VANDRI_FUZZ_TARGET(httpanswer) {
  static vandri::test::RawAnswers server;
  static const Compressor compressor;
  static const ChannelOptions options = [] {
    ChannelOptions channel;
    channel.hosts.staticCatalogueHost = channel.hosts.farmStaticHost = server.BaseUrl();
    // The server answers at once and closes: nothing here waits on a real time-out.
    channel.gameTimeout = channel.loginTimeout = std::chrono::milliseconds(1000);
    return channel;
  }();
  server.Answer(OnlyLocalRedirects(fuzz::Text(data, size)));
  HttpClient login;
  PrepareLoginClient(login, "", options, compressor);
  login.SetTrace([](const std::string& line) {
    for (const char c : line) {
      if (IsControl(c)) fuzz::Broken("a control byte in a trace line");
    }
  });
  try {
    login.Get(server.BaseUrl() + "/login");
  } catch (const TransportError&) {
    // Its cookies so far are kept all the same, as the client's caller would use them.
  }
  server.TakeHeads();

  server.Answer("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
  HttpClient game;
  PrepareRequest(game, login.CookieString(), options, compressor);
  try {
    game.Get(server.BaseUrl() + "/cgi-bin/card_user_mainpage");
  } catch (const TransportError&) {
    fuzz::Broken("the game request after the answer failed");
  }
  for (const std::string& head : server.TakeHeads()) {
    const std::string_view lines(head.data(), std::min(head.find("\r\n\r\n"), head.size()));
    for (std::size_t at = 0; at < lines.size(); ++at) {
      if (lines.compare(at, 2, "\r\n") == 0) {
        ++at;
      } else if (IsControl(lines[at])) {
        fuzz::Broken("a control byte in a header line of the next request");
      }
    }
  }
  return 0;
}
