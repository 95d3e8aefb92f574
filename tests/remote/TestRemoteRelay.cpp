#include <gtest/gtest.h>
#include <httplib.h>

#include <set>

#include "core/remote/AnswerPageHub.h"
#include "core/remote/RemoteRelay.h"
#include "remote/FakeServices.h"
#include "support/Strangers.h"

namespace vandri {
namespace {

// A front that keeps what reached it.
class KeepingFront : public EngineHost {
 public:
  void AddLog(const LogEntry& entry) override { calls.push_back("log " + entry.text); }
  void PublishEvent(const EngineEvent&) override {}
  void ShowStatus(const std::string&) override {}
  void ShowTrayTip(const std::string&, const std::string&) override {}
  void PlaySound(const std::string&) override {}
  void VerificationNeeded(const VerificationRequest& r) override {
    calls.push_back("question " + std::to_string(r.question));
  }
  void VerificationClosed(int question) override {
    calls.push_back("closed " + std::to_string(question));
  }
  void SessionLost() override { calls.push_back("lost"); }
  void PausedChanged(bool) override {}
  void PublishSnapshot(std::shared_ptr<const EngineSnapshot>) override {}
  void CycleDone(int) override {}
  void Stopped() override { calls.push_back("stopped"); }
  std::vector<std::string> calls;
};

class RemoteRelayTest : public ::testing::Test {
 protected:
  RemoteSettings PageAndPush() {
    RemoteSettings settings;
    settings.pageEnabled = true;
    settings.ntfy.push_back({push.Url("/t"), ""});
    return settings;
  }
  int StatusOf(const std::string& link) {
    const std::string base = "http://127.0.0.1:" + std::to_string(relay->PagePort());
    if (!link.starts_with(base)) return -1;
    httplib::Client phone("127.0.0.1", relay->PagePort());
    auto got = phone.Get(link.substr(base.size()).c_str());
    return got ? got->status : -1;
  }

  VirtualClock clock{1'700'000'000'000};
  FakePushService push;
  KeepingFront front;
  std::unique_ptr<RemoteRelay> relay = std::make_unique<RemoteRelay>(front, clock, "10002");
  const VerificationRequest question{6, "[魔卡]提交卡片需要输入验证码。", {"pic", "vs=1"}};
};

TEST_F(RemoteRelayTest, WithoutRemoteSettingsEverythingGoesToTheFrontAlone) {
  EXPECT_EQ(relay->Apply(RemoteSettings{}), "");
  relay->VerificationNeeded(question);
  relay->VerificationClosed(6);
  relay->SessionLost();
  relay->Stopped();
  EXPECT_EQ(front.calls, (std::vector<std::string>{"question 6", "closed 6", "lost", "stopped"}));
  EXPECT_EQ(relay->PagePort(), 0);
  EXPECT_EQ(relay->CurrentLink(), "");
  EXPECT_FALSE(relay->AwaitsRemoteAnswer(6));
}

TEST_F(RemoteRelayTest, NewSettingsMoveTheOpenQuestionToANewLinkAndThePhoneHearsOfIt) {
  ASSERT_EQ(relay->Apply(PageAndPush()), "");
  relay->VerificationNeeded(question);
  const std::string first = relay->CurrentLink();
  EXPECT_EQ(StatusOf(first), 200);
  EXPECT_TRUE(relay->AwaitsRemoteAnswer(6));

  ASSERT_EQ(relay->Apply(PageAndPush()), "");  // saved again, while the question is open
  const std::string second = relay->CurrentLink();
  EXPECT_NE(second, first);
  EXPECT_EQ(StatusOf(second), 200);
  EXPECT_TRUE(relay->AwaitsRemoteAnswer(6));
  ASSERT_TRUE(push.WaitFor("/t"));

  // Turned off: the desk's prompt acts on its own again.
  RemoteSettings pushOnly = PageAndPush();
  pushOnly.pageEnabled = false;
  ASSERT_EQ(relay->Apply(pushOnly), "");
  EXPECT_FALSE(relay->AwaitsRemoteAnswer(6));
  EXPECT_EQ(relay->CurrentLink(), "");
  relay->Closing("验证码三分钟无人回答，程序关闭。");
  relay->Stopped();
  relay.reset();  // joins the retired sides: what they had queued has gone out

  // Each side sends on threads of its own, so the order is theirs.
  std::set<std::string> links, texts;
  for (const auto& got : push.ReceivedOn("/t")) {
    auto click = got.headers.find("Click");
    if (click != got.headers.end()) links.insert(click->second);
    texts.insert(got.body);
  }
  EXPECT_EQ(links, (std::set<std::string>{first, second}));
  EXPECT_EQ(push.ReceivedOn("/t").size(), 3u);
  EXPECT_TRUE(texts.contains("验证码三分钟无人回答，程序关闭。"));
  EXPECT_EQ(front.calls, (std::vector<std::string>{"question 6", "stopped"}));
}

TEST_F(RemoteRelayTest, APageThatCannotListenIsSaidSoAndTheChannelsStillSend) {
  RemoteSettings settings = PageAndPush();
  settings.page.address = "203.0.113.7";  // not an address of this computer
  EXPECT_NE(relay->Apply(settings), "");
  EXPECT_EQ(relay->PagePort(), 0);
  relay->SessionLost();
  ASSERT_TRUE(push.WaitFor("/t"));
}

// Each save replaces the remote side; the threads that retired the old ones are joined at the
// next save instead of piling up until the program ends.
TEST_F(RemoteRelayTest, ManySavesLeaveNoPileOfThreads) {
  RemoteSettings settings = PageAndPush();
  for (int i = 0; i < 300; ++i) ASSERT_EQ(relay->Apply(settings), "");
  EXPECT_LT(relay->RetiringThreads(), 30u);
  relay->VerificationNeeded(question);
  EXPECT_EQ(StatusOf(relay->CurrentLink()), 200);
}

// Saved again with the same fixed port, the new page listens while the old one goes.
TEST_F(RemoteRelayTest, TheSamePortServesAgainAfterASave) {
  ASSERT_EQ(relay->Apply(PageAndPush()), "");
  RemoteSettings fixed = PageAndPush();
  fixed.page.port = relay->PagePort();
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(relay->Apply(fixed), "");
    EXPECT_EQ(relay->PagePort(), fixed.page.port);
    relay->VerificationNeeded(question);
    EXPECT_EQ(StatusOf(relay->CurrentLink()), 200);
  }
}

// Neither a save nor the engine's end waits for a stranger trickling into the page.
TEST_F(RemoteRelayTest, NeitherASaveNorTheEndWaitsForAStranger) {
  ASSERT_EQ(relay->Apply(PageAndPush()), "");
  test::Tricklers old(relay->PagePort(), 2);
  RemoteSettings moved = PageAndPush();
  moved.page.address = "127.0.0.3";  // another page: the old one goes
  auto asked = std::chrono::steady_clock::now();
  ASSERT_EQ(relay->Apply(moved), "");
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(1));

  ASSERT_EQ(relay->Apply(PageAndPush()), "");
  test::Tricklers current(relay->PagePort(), 2);
  asked = std::chrono::steady_clock::now();
  relay->Stopped();
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(1));
  EXPECT_EQ(relay->PagePort(), 0);
}

// The relays of two accounts listen on one port; one account's engine ending leaves the page
// to the other.
TEST(AnswerPageHub, TheAccountsOfOneProgramShareOnePage) {
  VirtualClock clock{1'700'000'000'000};
  AnswerPageHub hub(clock);
  KeepingFront front;
  RemoteSettings settings;
  settings.pageEnabled = true;
  RemoteRelay first(front, clock, "10001", &hub);
  RemoteRelay second(front, clock, "10003", &hub);
  ASSERT_EQ(first.Apply(settings), "");
  ASSERT_EQ(second.Apply(settings), "");
  ASSERT_NE(first.PagePort(), 0);
  EXPECT_EQ(second.PagePort(), first.PagePort());

  const VerificationRequest question{1, "[魔卡]获取好友信息需要输入验证码。", {"pic", "vs=1"}};
  first.VerificationNeeded(question);
  second.VerificationNeeded(question);
  const std::string a = first.CurrentLink();
  const std::string b = second.CurrentLink();
  ASSERT_FALSE(a.empty());
  ASSERT_NE(a, b);
  httplib::Client phone("127.0.0.1", first.PagePort());
  const std::string base = "http://127.0.0.1:" + std::to_string(first.PagePort());
  EXPECT_EQ(phone.Get(a.substr(base.size()).c_str())->status, 200);

  first.Stopped();
  EXPECT_EQ(phone.Get(a.substr(base.size()).c_str())->status, 403);
  const auto still = phone.Get(b.substr(base.size()).c_str());
  ASSERT_TRUE(still) << "the page stopped with the first account";
  EXPECT_EQ(still->status, 200);
  EXPECT_TRUE(second.AwaitsRemoteAnswer(1));
}

}  // namespace
}  // namespace vandri
