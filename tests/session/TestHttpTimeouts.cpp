#include <gtest/gtest.h>

#include <chrono>
#include <utility>

#include "core/session/GameRequest.h"
#include "support/SimFixture.h"

namespace vandri::test {
namespace {

using namespace std::chrono_literals;
using sim::Fault;
using sim::FaultKind;

constexpr const char* kCatalogue = "/card/mk/card_info.xml";
constexpr const char* kGifts = "/card/gift.xml";
constexpr const char* kProps = "/card/mk/props.xml";
constexpr const char* kMainPage = "/cgi-bin/card_user_mainpage";
constexpr const char* kMarket = "/cgi-bin/card_market_npc_exchange_read";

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

  // One request of each kind the engine makes, and whether it arrived.
  enum class Request { kMainPage, kMarket, kProps, kGifts };
  static const char* PathOf(Request request) {
    switch (request) {
      case Request::kMainPage:
        return kMainPage;
      case Request::kMarket:
        return kMarket;
      case Request::kProps:
        return kProps;
      case Request::kGifts:
        return kGifts;
    }
    return "";
  }
  bool Arrives(ChannelOptions options, Request request) {
    options.hosts.gameCgiHost = server->BaseUrl();
    HttpClient client;
    try {
      switch (request) {
        case Request::kMainPage:
          PrepareRequest(client, cookie, options, compressor);
          return !GamePost(client, options, "card_user_mainpage", {"code=", "uin=10001"}).empty();
        case Request::kMarket:
          PrepareRequest(client, cookie, options, compressor);
          return !client.Get(Url(std::string(kMarket) + "?type=0&step=1&timestamp=1700000000"))
                      .body.empty();
        case Request::kProps:
          PrepareFileRequest(client, cookie, options, compressor);
          return !client.Get(Url(kProps)).body.empty();
        case Request::kGifts:
          PreparePlainClient(client, options);
          return !client.Get(Url(kGifts)).body.empty();
      }
    } catch (const TransportError&) {
    }
    return false;
  }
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

// Each kind of request has a whole-request cap of its own, which an answer that keeps coming
// cannot stretch: a script's answer is short, a catalogue file may be a few MB.
TEST_F(HttpTimeouts, EachKindOfRequestEndsAtItsOwnCapHoweverSteadilyItArrives) {
  struct Case {
    const char* name;
    std::chrono::milliseconds scriptCap;
    std::chrono::milliseconds fileCap;
    bool scriptArrives;
    bool fileArrives;
  };
  // Eight pieces a tenth of a second apart take 0.8 s; the read time-out is never reached.
  const Case cases[] = {{"the script's cap short", 300ms, 10s, false, true},
                        {"the file's cap short", 10s, 300ms, true, false}};
  for (const auto& [name, scriptCap, fileCap, scriptArrives, fileArrives] : cases) {
    SCOPED_TRACE(name);
    ChannelOptions options = Channel(400ms);
    options.gameRequestCap = scriptCap;
    options.fileRequestCap = fileCap;
    server->AddFault(kMainPage, Fault{FaultKind::kTrickle, 0, "", 100});
    server->AddFault(kProps, Fault{FaultKind::kTrickle, 0, "", 100});
    EXPECT_EQ(Arrives(options, Request::kMainPage), scriptArrives);
    EXPECT_EQ(Arrives(options, Request::kProps), fileArrives);
  }
}

// A server that drips its answer a byte at a time, often enough that the read time-out never
// ends the transfer and slowly enough that even a short answer takes seconds: the rate floor
// ends it, whatever the kind of request, long before it would have arrived whole.
TEST_F(HttpTimeouts, ADrippingAnswerEndsAtTheRateFloorThoughItWouldArriveInTheEnd) {
  ChannelOptions options = Channel(400ms);
  options.rateFloor = {1024, 1s};
  const std::pair<const char*, Request> requests[] = {
      {"the main page, a script's answer", Request::kMainPage},
      {"the market, a script's answer read by GET", Request::kMarket},
      {"the props, a file of the game", Request::kProps},
      {"the gift list, a file of the maker", Request::kGifts}};
  for (const auto& [name, request] : requests) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(Arrives(options, request));  // whole and quickly without the fault
    server->AddFault(PathOf(request), Fault{FaultKind::kDrip, 0, "", 20});
    EXPECT_FALSE(Arrives(options, request));
  }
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
