#include <gtest/gtest.h>

#include <atomic>

#include "core/session/GameRequest.h"
#include "support/EngineHarness.h"

namespace vandri::test {
namespace {

using Reply = RecordingHost::Reply;
using sim::Fault;
using sim::FaultKind;

constexpr const char* kList = "/cgi-bin/card_user_list";

// An engine whose market step runs one friends-list request through the request channel, so
// that the channel's rules can be watched against the practice server.
class ProbeEngine {
 public:
  ProbeEngine(TCardThread::Context context, std::string uin, std::string cookie)
      : thread_(std::move(context), std::move(uin), std::move(cookie), Steps()) {}
  void Launch() { thread_.Launch(); }
  void Post(EngineCommand command) { thread_.Post(std::move(command)); }
  void RequestQuit() { thread_.RequestQuit(); }
  void Quit() { thread_.Quit(); }
  bool IsPaused() const { return thread_.IsPaused(); }

  std::atomic<int> intervalToSet{0};
  std::atomic<int> fullCycles{0};

 private:
  TCardThread::StepOverrides Steps() {
    TCardThread::StepOverrides steps;
    steps.reads = [](EngineFamilies&) {};  // the channel alone: no construction reads
    steps.marketCheck = [this](EngineFamilies& f) {
      f.context.values.Interval = intervalToSet;
      const ActionTexts texts{"[魔卡]获取好友信息失败。", "[魔卡]解析用户列表需要输入验证码。"};
      f.context.runner.RunGame(
          texts,
          [&f](const std::string& code) {
            std::vector<std::string> items{"type=1", "uin=" + f.context.uin};
            if (!code.empty()) items.push_back("code=" + code);
            return f.context.runner.SendGame("card_user_list", items);
          },
          [&f](const pugi::xml_document&) { f.context.report.Log("[魔卡]好友列表已读取。"); });
    };
    steps.fullCycle = [this](EngineFamilies&) { ++fullCycles; };
    return steps;
  }

  // Last: the thread ends before the counters it uses go.
  TCardThread thread_;
};

class RequestChannel : public EngineHarness {
 protected:
  // Runs `cycles` cycles of a started engine and stops it.
  void RunCycles(int cycles, int interval = 0) {
    engine = std::make_unique<ProbeEngine>(Context(), "10001", cookie);
    engine->intervalToSet = interval;
    StartAndQuitAfter(cycles);
  }
  // Quits from the engine thread as cycle `cycles` ends, so that its final pause never starts.
  void StartAndQuitAfter(int cycles) {
    host.OnCycle(cycles, [this] { engine->RequestQuit(); });
    host.Attach(*engine);
    engine->Launch();
    engine->Post(commands::Start{});
    host.WaitForCycles(cycles);
    engine->Quit();
  }
  std::vector<sim::JournalEntry> Requests(const std::string& path) const {
    std::vector<sim::JournalEntry> found;
    for (const auto& entry : server->Journal()) {
      if (entry.path == path) found.push_back(entry);
    }
    return found;
  }
  static std::string Header(const sim::JournalEntry& e, const std::string& name) {
    for (const auto& [k, v] : e.headers) {
      if (k == name) return v;
    }
    return "(none)";
  }
  std::unique_ptr<ProbeEngine> engine;
};

TEST_F(RequestChannel, SendsTheItemsAndTheFixedHeaders) {
  RunCycles(1);
  const auto sent = Requests(kList);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body, "type=1&uin=10001");
  EXPECT_EQ(Header(sent[0], "Accept"), "*.*");
  EXPECT_EQ(Header(sent[0], "Accept-Encoding"), "gzip, deflate");
  EXPECT_EQ(Header(sent[0], "Accept-Language"), "zh-cn,zh;q=0.5");
  EXPECT_EQ(Header(sent[0], "User-Agent"), kFirefoxAgent);
  EXPECT_EQ(Header(sent[0], "Referer"), server->BaseUrl() + "/card/swf/loading_v3_20110117.swf");
  EXPECT_EQ(Header(sent[0], "Cookie"), cookie);
  EXPECT_EQ(Header(sent[0], "x-flash-version"), "10,1,102,64");
  EXPECT_EQ(Header(sent[0], "Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(host.Texts(), (std::vector<std::string>{"[魔卡]好友列表已读取。"}));
}

TEST_F(RequestChannel, ValuesGoOutAsTheyStand) {
  HttpClient client;
  Compressor compressor;
  PrepareRequest(client, cookie, Channel(), compressor);
  EXPECT_EQ(JoinItems({"uin=123", "type=1"}), "uin=123&type=1");
  EXPECT_EQ(JoinItems({"uin=123"}), "uin=123");
  GamePost(client, Channel(), "card_user_list", {" uin=10001", "note=a&b=c d%20", "type=1\r\n"});
  EXPECT_EQ(server->Journal().back().body, "uin=10001&note=a&b=c d%20&type=1");
}

TEST_F(RequestChannel, AnHtmlPageIsOneFailureLineAndNoPrompt) {
  server->AddFault(kList, Fault{FaultKind::kHtmlPage});
  RunCycles(1);
  EXPECT_EQ(host.Texts(), (std::vector<std::string>{"[魔卡]获取好友信息失败。"}));
  EXPECT_EQ(host.Prompts(), 0);
}

TEST_F(RequestChannel, BrokenTransfersAreFailuresAndTheNextCycleReadsTheMainPage) {
  // Today's money is drawn already, so that the day check stays quiet after the re-read.
  server->WithWorld(
      [](sim::World& w) { return w.FindAccount("10001")->lastgetmoneyti = kStart, 0; });
  for (FaultKind kind : {FaultKind::kNotXml, FaultKind::kTruncatedGzip, FaultKind::kDrop}) {
    server->AddFault(kList, Fault{kind});
  }
  RunCycles(3);
  // Whether the game carried such a request out is unknown: the next cycle reads the player's
  // state again before it acts.
  const std::vector<std::string> reread{
      "[魔卡]用户信息获取成功。", "[魔卡]获取主人换卡箱信息成功。",
      "[魔卡]获取主人保险箱信息成功。", "[魔卡]获取主人炼卡信息成功。"};
  std::vector<std::string> expected{"[魔卡]获取好友信息失败。"};
  for (int cycle = 2; cycle <= 3; ++cycle) {
    expected.insert(expected.end(), reread.begin(), reread.end());
    expected.push_back("[魔卡]获取好友信息失败。");
  }
  EXPECT_EQ(host.Texts(), expected);
}

TEST_F(RequestChannel, ATimeOutIsATransportFailure) {
  server->AddFault(kList, Fault{FaultKind::kDelay, 0, "", 400});
  ChannelOptions channel = Channel();
  channel.gameTimeout = std::chrono::milliseconds(100);  // the game's 10 s, shortened for the test
  engine = std::make_unique<ProbeEngine>(TCardThread::Context{host, clock, settings, channel},
                                         "10001", cookie);
  StartAndQuitAfter(1);
  EXPECT_EQ(host.Texts(), (std::vector<std::string>{"[魔卡]获取好友信息失败。"}));
}

TEST_F(RequestChannel, TheGamesMessageIsLoggedDecoded) {
  server->AddFault(kList, Fault{FaultKind::kCode, -3001, "系统繁忙&请稍后"});
  RunCycles(1);
  EXPECT_EQ(host.Texts(), (std::vector<std::string>{"[魔卡]系统繁忙&请稍后"}));
}

TEST_F(RequestChannel, TwoCodeRequestsAskTwiceWithTheCaptchaCookieOnlyOnTheRetries) {
  server->AddFault(kList, Fault{FaultKind::kCode, -1103, "请输入验证码"});
  host.ScriptPrompts({Reply::kWrongCode, Reply::kServerCode});
  RunCycles(2);
  EXPECT_EQ(host.Prompts(), 2);
  EXPECT_EQ(host.Texts(),
            (std::vector<std::string>{"[魔卡]解析用户列表需要输入验证码。",
                                      "[魔卡]解析用户列表需要输入验证码。",
                                      "[魔卡]好友列表已读取。", "[魔卡]好友列表已读取。"}));
  const auto sent = Requests(kList);
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0].body, "type=1&uin=10001");
  EXPECT_EQ(sent[1].body, "type=1&uin=10001&code=XXXX");
  EXPECT_EQ(sent[2].body.rfind("type=1&uin=10001&code=", 0), 0u);
  EXPECT_EQ(Header(sent[0], "Cookie"), cookie);
  EXPECT_EQ(Header(sent[1], "Cookie").rfind(cookie + "; verifysession=", 0), 0u);
  // The second retry carries the session's cookies and the second picture's cookie alone: the
  // first picture's cookie of the same name is replaced, not sent as well.
  const std::string second = Header(sent[2], "Cookie");
  EXPECT_EQ(second.rfind(cookie + "; verifysession=", 0), 0u);
  EXPECT_EQ(second.find("verifysession=", second.find("verifysession=") + 1), std::string::npos);
  EXPECT_NE(second, Header(sent[1], "Cookie"));
  EXPECT_EQ(Header(sent[3], "Cookie"), cookie);  // the next cycle's request
  // The prompt fetched its pictures with the prompt's profile.
  for (const auto& image : Requests("/getimage")) {
    EXPECT_EQ(image.query, "aid=10000101&0");
    EXPECT_EQ(Header(image, "Referer"),
              server->BaseUrl() + "/card/verify_v3.html?opuin=10000&ret=-1103&type=1");
  }
}

TEST_F(RequestChannel, ACancelledPromptSendsNothing) {
  server->AddFault(kList, Fault{FaultKind::kCode, -1103, "请输入验证码"});
  host.ScriptPrompts({Reply::kCancel});
  RunCycles(1);
  EXPECT_EQ(Requests(kList).size(), 1u);
  EXPECT_EQ(host.Texts(), (std::vector<std::string>{"[魔卡]解析用户列表需要输入验证码。"}));
  // A new account shows balloons: the prompt's text appears in one.
  EXPECT_EQ(host.TrayTips(),
            (std::vector<std::string>{"魔法Vandri提示|[魔卡]解析用户列表需要输入验证码。"}));
}

TEST_F(RequestChannel, ALostSessionPausesAndResendsOnceAfterStart) {
  server->AddFault(kList, Fault{FaultKind::kCode, -1001, "登录超时"});
  engine = std::make_unique<ProbeEngine>(Context(), "10001", cookie);
  host.OnCycle(1, [this] { engine->RequestQuit(); });
  host.Attach(*engine);
  engine->Launch();
  engine->Post(commands::Start{});
  host.WaitForSessionLost(1);
  EXPECT_TRUE(engine->IsPaused());
  EXPECT_EQ(host.Texts(), (std::vector<std::string>{"[魔卡]系统提示:需要重新打开软件重新登录。"}));
  EXPECT_EQ(host.TrayTips(),
            (std::vector<std::string>{"魔法Vandri提示|需要重新打开软件重新登录。"}));
  EXPECT_EQ(Requests(kList).size(), 1u);
  engine->Post(commands::Start{});
  host.WaitForCycles(1);
  engine->Quit();
  EXPECT_EQ(Requests(kList).size(), 2u);
  EXPECT_EQ(host.Texts().back(), "[魔卡]好友列表已读取。");
}

TEST_F(RequestChannel, ALostSessionAfterACodeResendsWithoutTheCodeOrTheCaptchaCookie) {
  server->AddFault(kList, Fault{FaultKind::kCode, -1103, "请输入验证码"});
  server->AddFault(kList, Fault{FaultKind::kCode, -1001, "登录超时"});
  // The code that the lost session interrupted is still owed: the resend is asked for one anew.
  host.ScriptPrompts({Reply::kServerCode, Reply::kServerCode});
  engine = std::make_unique<ProbeEngine>(Context(), "10001", cookie);
  host.onSessionLost = [this] { engine->Post(commands::Start{}); };
  StartAndQuitAfter(1);
  const auto sent = Requests(kList);
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_TRUE(sent[1].body.starts_with("type=1&uin=10001&code="));
  EXPECT_NE(Header(sent[1], "Cookie"), cookie);
  EXPECT_EQ(sent[2].body, "type=1&uin=10001");
  EXPECT_EQ(Header(sent[2], "Cookie"), cookie);
  EXPECT_EQ(host.Texts().back(), "[魔卡]好友列表已读取。");
}

TEST_F(RequestChannel, AnIntervalOfTwentyRunsTheShortCycle) {
  RunCycles(2, 20);
  EXPECT_EQ(engine->fullCycles, 0);
}

TEST_F(RequestChannel, AnIntervalOfTwentyOneRunsTheFullCycle) {
  RunCycles(2, 21);
  EXPECT_EQ(engine->fullCycles, 2);
}

TEST_F(RequestChannel, CyclesPauseTenSecondsAndThenTheInterval) {
  const std::int64_t before = clock.UnixNow();
  RunCycles(3, 21);
  // Three cycles: 3 x 10 s, and the first two cycles' 21 s pauses (the third quits before it).
  EXPECT_EQ(clock.UnixNow() - before, 3 * 10 + 2 * 21);
  const auto statuses = host.Statuses();
  ASSERT_GE(statuses.size(), 2u);
  EXPECT_EQ(statuses[0], "开始执行策略...");
  EXPECT_EQ(statuses[1], "执行策略完毕。");
  const auto lines = host.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "2023/11/15 06:13:30 [魔卡]好友列表已读取。");  // after the first 10 s
}

}  // namespace
}  // namespace vandri::test
