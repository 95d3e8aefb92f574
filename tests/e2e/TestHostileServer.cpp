#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "support/EngineHarness.h"

namespace vandri::test {
namespace {

using namespace std::chrono_literals;
using sim::Fault;
using sim::FaultKind;

constexpr const char* kCatalogue = "/card/mk/card_info.xml";
constexpr const char* kGifts = "/card/gift.xml";
constexpr const char* kMainPage = "/cgi-bin/card_user_mainpage";

// A server that trickles, stalls and claims a box of two thousand million places: each request
// fails within its time-out or arrives, the engine goes on, and a quit ends it at once. The
// transfers keep real time, so the time-outs are shortened to tenths of a second.
class HostileServer : public EngineHarness {
 protected:
  ChannelOptions ShortTimeOuts() const {
    ChannelOptions channel = Channel();
    channel.gameTimeout = 400ms;
    return channel;
  }
  bool Logged(const std::string& text) const {
    const auto texts = host.Texts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
};

TEST_F(HostileServer, EachReadFailsWithinItsTimeOutOrArrivesAndTheEngineGoesOn) {
  server->AddFault(kCatalogue, Fault{FaultKind::kTrickle, 0, "", 100});
  server->AddFault(kGifts, Fault{FaultKind::kDelay, 0, "", 1000});
  server->AddFault(kMainPage, Fault{FaultKind::kBody, 0,
                                    "<QQHOME code=\"0\"><hello time=\"1700000000\"/><user/>"
                                    "<changebox cur=\"2147483647\"/></QQHOME>"});
  Engine engine({host, clock, settings, ShortTimeOuts()}, "10001", cookie);
  const auto start = std::chrono::steady_clock::now();
  ::testing::internal::CaptureStderr();
  host.Attach(engine);
  engine.Launch();
  host.WaitForLog("[魔卡]获取用户信息失败。");
  // The user's log keeps its line; the developer's trace says what ended the transfer.
  const std::string trace = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(trace.find("[10001] [魔卡]读取魔卡礼物信息失败。 HTTP transfer failed"),
            std::string::npos)
      << trace;
  // The catalogue came slowly and whole, the stalled gift list gave up after its time-out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms + 800ms);
  EXPECT_FALSE(Logged("[魔卡]读取摩卡信息失败。"));
  EXPECT_GT(host.Snapshot()->catalogue->card.Size(), 0u);
  EXPECT_TRUE(Logged("[魔卡]读取魔卡礼物信息失败。"));
  EXPECT_LE(host.Snapshot()->changebox->Size(), 1000u);

  // The next read of the main page is answered as usual and the engine takes it.
  engine.Post(commands::Refresh{});
  host.WaitForStatus("获取主人信息成功。");
  EXPECT_EQ(host.Snapshot()->changebox->Size(), 10u);
  engine.Quit();
}

// A server that drips the catalogue and the main page a byte at a time, never pausing as long as
// the read time-out: each read ends at the rate floor with its failure line, long before the
// answer could have arrived whole, and the engine goes on.
TEST_F(HostileServer, ADrippingServerHoldsEachReadOnlyUntilTheRateFloorEndsIt) {
  server->AddFault(kCatalogue, Fault{FaultKind::kDrip, 0, "", 20});
  server->AddFault(kMainPage, Fault{FaultKind::kDrip, 0, "", 20});
  ChannelOptions channel = ShortTimeOuts();
  channel.rateFloor = {1024, 1s};
  Engine engine({host, clock, settings, channel}, "10001", cookie);
  host.Attach(engine);
  engine.Launch();
  host.WaitForLog("[魔卡]获取用户信息失败。");
  EXPECT_TRUE(Logged("[魔卡]读取摩卡信息失败。"));

  engine.Post(commands::Refresh{});
  host.WaitForStatus("获取主人信息成功。");
  engine.Quit();
}

TEST_F(HostileServer, AQuitEndsATransferUnderWayAtOnce) {
  server->AddFault(kCatalogue, Fault{FaultKind::kTrickle, 0, "", 1000});
  Engine engine({host, clock, settings, ShortTimeOuts()}, "10001", cookie);
  host.Attach(engine);
  engine.Launch();
  host.WaitForLog("[魔卡]读取魔法卡片魔符成功。");  // the catalogue read comes next
  const auto start = std::chrono::steady_clock::now();
  engine.Quit();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  EXPECT_FALSE(Logged("[魔卡]读取摩卡信息失败。"));  // a quit is no failure
}

}  // namespace
}  // namespace vandri::test
