/*
 * Tests the remote host that stands between the engine and a front EngineHost, passing each call
 * on to the front and sending some of them to the phone through a Notifier. CallsFront records
 * every call as a short string so their order can be compared, and ToThePhone wires a virtual
 * clock, a fake push service, a notifier with one ntfy channel at /t, a front and a host. Tests
 * call the host, wait for the notifier to go idle, then compare the front's calls and the bodies
 * the push service received on /t.
 */
#include <gtest/gtest.h>

#include "core/remote/NtfyChannel.h"
#include "core/remote/RemoteHost.h"
#include "remote/FakeServices.h"

namespace vandri {
namespace {

// A front that keeps the calls it got, by name.
class CallsFront : public EngineHost {
 public:
  // Each override keeps one identifying detail, enough to tell calls apart in order.
  void AddLog(const LogEntry& entry) override { calls.push_back("log " + entry.text); }
  void PublishEvent(const EngineEvent& event) override {
    calls.push_back(std::string("event ") + EventKindName(event.what));
  }
  void ShowStatus(const std::string& text) override { calls.push_back("status " + text); }
  void ShowTrayTip(const std::string& title, const std::string&) override {
    calls.push_back("tip " + title);
  }
  void PlaySound(const std::string& path) override { calls.push_back("sound " + path); }
  void VerificationNeeded(const VerificationRequest& r) override {
    calls.push_back("question " + std::to_string(r.question));
  }
  void VerificationClosed(int question) override {
    calls.push_back("closed " + std::to_string(question));
  }
  void SessionLost() override { calls.push_back("lost"); }
  void PausedChanged(bool paused) override { calls.push_back(paused ? "paused" : "running"); }
  void PublishSnapshot(std::shared_ptr<const EngineSnapshot>) override { calls.push_back("snap"); }
  void CycleDone(int cycle) override { calls.push_back("cycle " + std::to_string(cycle)); }
  void Stopped() override { calls.push_back("stopped"); }
  std::vector<std::string> calls;
};

// A remote host without a page, its notices going to a push service of the test's own.
struct ToThePhone {
  // The channel is added once every member exists; the host, declared last, is built after the
  // front and notifier it points to, with no page.
  ToThePhone() { notifier.AddChannel(std::make_unique<NtfyChannel>(push.Url("/t"))); }
  VirtualClock clock{1'700'000'000'000};
  FakePushService push;
  Notifier notifier{clock, [](const std::string&) {}};
  CallsFront front;
  RemoteHost host{front, "10001", nullptr, &notifier};
};

TEST(RemoteHost, EveryCallReachesTheFrontAndTheEventsThatMatterReachThePhone) {
  ToThePhone phone;
  // Binds the public members in declaration order.
  auto& [clock, push, notifier, front, host] = phone;

  host.AddLog(LogEntry{1, {}, "[魔卡]获取主人信息成功。"});
  host.AddLog(LogEntry{2, {}, "[魔卡]提交卡片成功，获取卡片：星座。"});
  host.PublishEvent(EngineEvent{"10001", {}, 2, {}, {}, events::SetHandedIn{11, 1, 901, "星座"}});
  // A line alone is no news: the phone hears of what the events say.
  host.AddLog(LogEntry{3, {}, "[魔卡]提交卡片成功，获取卡片：星座。"});
  // Started, the second picture, the closing of question 5, pause, status, tip, sound, snapshot,
  // cycle and stop send no notice.
  host.PublishEvent(EngineEvent{"10001", {}, 0, {}, {}, events::Started{}});
  host.VerificationNeeded(VerificationRequest{5, "[魔卡]提交卡片需要输入验证码。", {"pic1", "c"}});
  host.VerificationNeeded(VerificationRequest{5, "[魔卡]提交卡片需要输入验证码。", {"pic2", "c"}});
  host.VerificationClosed(5);
  host.SessionLost();
  host.PausedChanged(true);
  host.ShowStatus("s");
  host.ShowTrayTip("t", "m");
  host.PlaySound("a.wav");
  host.PublishSnapshot(nullptr);
  host.CycleDone(3);
  host.Stopped();
  host.Closing("到了设定的时间，程序关闭。");
  // Waits until the notifier has nothing left to send, so the count below is final.
  notifier.WaitIdle();

  // Closing does not reach the front; it only sends its text to the phone.
  EXPECT_EQ(front.calls,
            (std::vector<std::string>{
                "log [魔卡]获取主人信息成功。", "log [魔卡]提交卡片成功，获取卡片：星座。",
                "event set_handed_in", "log [魔卡]提交卡片成功，获取卡片：星座。", "event started",
                "question 5", "question 5", "closed 5", "lost", "paused", "status s", "tip t",
                "sound a.wav", "snap", "cycle 3", "stopped"}));
  // One notice per event: the second picture of question 5 is no news.
  auto got = push.ReceivedOn("/t");
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].body, "[魔卡]提交卡片成功，获取卡片：星座。");
  EXPECT_EQ(got[1].body, "pic1");
  EXPECT_EQ(got[2].body, SessionLostNotice("10001").text);
  EXPECT_EQ(got[3].body, "到了设定的时间，程序关闭。");
}

TEST(RemoteHost, AHandInWithoutItsLineNamesTheRewardItself) {
  ToThePhone phone;
  auto& [clock, push, notifier, front, host] = phone;

  // The line the event names is not the last one this host saw (it came through another host).
  host.AddLog(LogEntry{7, {}, "[魔卡]读取卡片信息成功。"});
  host.PublishEvent(EngineEvent{"10001", {}, 6, {}, {}, events::SetHandedIn{11, 1, 901, "星座"}});
  // With an empty reward name the notice names only the set.
  host.PublishEvent(EngineEvent{"10001", {}, 0, {}, {}, events::SetHandedIn{12, 2, 0, ""}});
  notifier.WaitIdle();

  const auto got = push.ReceivedOn("/t");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].body, "卡片组11已提交，奖励卡片：星座。");
  EXPECT_EQ(got[1].body, "卡片组12已提交。");
}

TEST(RemoteHost, ALinkThatRanOutIsSentAgainWithTheNextPicture) {
  VirtualClock clock(1'700'000'000'000);
  FakePushService push;
  Notifier notifier(clock, [](const std::string&) {});
  notifier.AddChannel(std::make_unique<NtfyChannel>(push.Url("/t")));
  RemoteAnswers page(
      clock, [](EngineCommand) {}, nullptr, [](const std::string&) {});
  page.Start(AnswerPageOptions{});
  CallsFront front;
  RemoteHost host(front, "10001", &page, &notifier);

  const VerificationRequest request{2, "[魔卡]提交卡片需要输入验证码。", {"pic", "c"}};
  host.VerificationNeeded(request);
  host.VerificationNeeded(request);  // a new picture within the link's time: no news
  // Once the first link has run out, the next picture gets a fresh link and a fresh notice.
  clock.Advance(RemoteAnswers::kLinkLifetime);
  host.VerificationNeeded(request);
  notifier.WaitIdle();

  auto got = push.ReceivedOn("/t");
  ASSERT_EQ(got.size(), 2u);
  // The link travels in each notice's Click header.
  const std::string firstLink = got[0].headers.find("Click")->second;
  const std::string secondLink = got[1].headers.find("Click")->second;
  EXPECT_NE(firstLink, secondLink);
  EXPECT_EQ(page.CurrentLink(), secondLink);
}

}  // namespace
}  // namespace vandri
