#include <gtest/gtest.h>

#include <chrono>

#include "core/session/GameRequest.h"
#include "support/SimFixture.h"

namespace vandri::test {
namespace {

using namespace std::chrono_literals;
using sim::Fault;
using sim::FaultKind;

constexpr const char* kCatalogue = "/card/mk/card_info.xml";
constexpr const char* kGifts = "/card/gift.xml";

// The transfers keep real time: the practice server paces a slow line with short pauses of its
// own, and the time-outs are shortened to match.
class HttpTimeouts : public SimFixture {
 protected:
  ChannelOptions Channel(std::chrono::milliseconds timeout) const {
    ChannelOptions options;
    options.hosts.staticCatalogueHost = options.hosts.makerApiHost = server->BaseUrl();
    options.gameTimeout = timeout;
    return options;
  }
  std::string Catalogue(const ChannelOptions& options) {
    HttpClient client;
    PrepareRequest(client, cookie, options, compressor);
    return client.Get(options.hosts.staticCatalogueHost + kCatalogue).body;
  }
  Compressor compressor;
};

TEST_F(HttpTimeouts, ASlowButSteadyAnswerArrivesWholeAfterMoreThanTheReadTimeOut) {
  const ChannelOptions options = Channel(400ms);
  const std::string whole = Catalogue(options);
  server->AddFault(kCatalogue, Fault{FaultKind::kTrickle, 0, "", 100});
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Catalogue(options), whole);
  // Eight pieces a tenth of a second apart: twice the time-out, and never a pause as long.
  EXPECT_GT(std::chrono::steady_clock::now() - start, options.gameTimeout);
}

TEST_F(HttpTimeouts, TheWholeRequestCapEndsAnAnswerThatKeepsTrickling) {
  ChannelOptions options = Channel(400ms);
  options.gameRequestCap = 300ms;
  server->AddFault(kCatalogue, Fault{FaultKind::kTrickle, 0, "", 100});
  EXPECT_THROW(Catalogue(options), TransportError);
}

TEST_F(HttpTimeouts, APlainClientGivesUpOnAStalledServerAfterTheReadTimeOut) {
  const ChannelOptions options = Channel(100ms);
  server->AddFault(kGifts, Fault{FaultKind::kDelay, 0, "", 600});
  HttpClient client;
  PreparePlainClient(client, options);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(client.Get(options.hosts.makerApiHost + kGifts), TransportError);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 600ms);
  // Still the library's own request: no header line of the game's profile.
  const auto journal = server->Journal();
  ASSERT_FALSE(journal.empty());
  for (const auto& [name, value] : journal.back().headers) {
    EXPECT_NE(name, "Referer");
    EXPECT_NE(name, "Cookie");
  }
}

}  // namespace
}  // namespace vandri::test
