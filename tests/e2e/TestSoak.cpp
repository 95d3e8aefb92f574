#include <gtest/gtest.h>

#include <set>

#include "support/EngineHarness.h"

namespace vandri::test {
namespace {

using sim::Fault;
using sim::FaultKind;

constexpr std::int64_t kDays = 7;
constexpr const char* kDraw = "/cgi-bin/card_user_random_get";
constexpr const char* kMarket = "/cgi-bin/card_market_npc_exchange_read";
constexpr std::int64_t kStart = EngineRig::kStart;

void CollectOneSet(SettingsStore& settings, int theme, int gift) {
  settings.SaveCardSet(OneSet(settings.CardSet(), theme, gift));
}

int Count(const std::vector<std::string>& texts, const std::string& part) {
  return static_cast<int>(std::count_if(texts.begin(), texts.end(), [&](const std::string& t) {
    return t.find(part) != std::string::npos;
  }));
}

int Requests(const sim::SimServer& server, const std::string& path) {
  const auto journal = server.Journal();
  return static_cast<int>(std::count_if(
      journal.begin(), journal.end(), [&](const sim::JournalEntry& e) { return e.path == path; }));
}

// Seven game days of one practice account with nobody at the keyboard, through faults.
void SevenDaysOfPlay(EngineRig& rig) {
  VirtualClock& clock = rig.clock;
  sim::SimServer& server = *rig.server;
  RecordingHost& host = rig.host;
  SettingsStore& settings = rig.settings;
  CollectOneSet(settings, 11, 1);
  TCardNum num = settings.CardNum();
  num.drawPolicy = 0;  // draw whenever a chance comes
  settings.SaveCardNum(num);

  ChannelOptions channel = rig.Channel();
  channel.gameTimeout =
      std::chrono::milliseconds(100);  // the 10 s of the game, for the delays below
  Engine engine({host, clock, settings, channel}, "10001", rig.cookie);

  // Faults along the way, on the draw that runs every half hour of game time. The time-out
  // goes to the market read: a draw answered late would still be carried out on the server
  // after the engine had read its state again.
  const std::vector<std::tuple<int, const char*, Fault>> faults = {
      {40, kDraw, Fault{FaultKind::kHtmlPage}},
      {80, kDraw, Fault{FaultKind::kNotXml}},
      {120, kMarket, Fault{FaultKind::kDelay, 0, "", 2500}},
      {160, kDraw, Fault{FaultKind::kCode, -1103, "请输入验证码"}},  // answered
      {200, kDraw, Fault{FaultKind::kCode, -1103, "请输入验证码"}},  // cancelled
      {240, kDraw, Fault{FaultKind::kCode, -1001, "登录超时"}},      // resumed at once
      {280, kDraw, Fault{FaultKind::kDrop}},
  };
  // The first prompt is answered, the second cancelled; the game then asks again at the next
  // request, and that one is answered.
  std::vector<RecordingHost::Reply> replies{RecordingHost::Reply::kServerCode,
                                            RecordingHost::Reply::kCancel};
  replies.insert(replies.end(), 10, RecordingHost::Reply::kServerCode);
  host.ScriptPrompts(replies);
  int maxChances = 0;
  int cappedWithRoom = 0;
  bool cappedBefore = false;
  const std::int64_t end = kStart + kDays * 86400;
  host.everyCycle = [&](int cycle) {
    for (const auto& [at, path, fault] : faults) {
      if (cycle == at) server.AddFault(path, fault);
    }
    // A drawing policy that takes every chance lets the count stay at the cap only while the
    // exchange box is full and nothing may be sold to make room: a slot freed late in a cycle
    // is used by the next cycle's draw.
    if (const auto snapshot = host.Snapshot()) {
      const int chances = snapshot->player.UserRandChance.value_or(0);
      bool room = false;
      for (const auto& row : *snapshot->changebox) room |= row.record.CardId == 0;
      if (chances >= 16 && room && cappedBefore) ++cappedWithRoom;
      cappedBefore = chances >= 16 && room;
      maxChances = std::max(maxChances, chances);
    }
    if (clock.UnixNow() >= end) engine.Post(commands::Pause{});
  };
  host.onSessionLost = [&] { engine.Post(commands::Start{}); };
  host.Attach(engine);
  engine.Launch();
  engine.Post(commands::Start{});

  // Wait for the stop at the seventh day's end, then read the main page once more.
  host.WaitForPaused([&] { return clock.UnixNow() >= end; });
  const auto statuses = host.Statuses();
  const int reads =
      static_cast<int>(std::count(statuses.begin(), statuses.end(), "获取主人信息成功。"));
  engine.Post(commands::Refresh{});
  host.WaitForStatus("获取主人信息成功。", reads + 1);
  engine.Quit();

  const auto texts = host.Texts();
  // Every Beijing day of the run brought its money once.
  std::set<std::int64_t> days;
  for (std::int64_t t = kStart; t <= clock.UnixNow(); t += 3600) days.insert((t + 28800) / 86400);
  EXPECT_EQ(Count(texts, "[魔卡]领取每日奖励成功"), static_cast<int>(days.size()));
  EXPECT_EQ(Count(texts, "[魔卡]领取每日奖励失败"), 0);
  EXPECT_LE(maxChances, 16);
  EXPECT_EQ(cappedWithRoom, 0) << Count(texts, "这个卡位已经有卡片了") << " refused draws, "
                               << Count(texts, "[魔卡] 随机取卡失败。") << " failed";
  EXPECT_GT(Count(texts, "[魔卡]获取随机卡片【"), 100);
  EXPECT_GT(Requests(server, "/cgi-bin/card_market_npc_exchange_read"), 0);
  EXPECT_GT(Requests(server, "/cgi-bin/card_stove_steal"), 0);
  EXPECT_GE(Count(texts, "[魔卡]提交卡片成功"), 1);
  // The faults, each with its line, and the engine went on.
  EXPECT_GE(Count(texts, "[魔卡] 随机取卡失败。"), 3);       // HTML, not XML, dropped
  EXPECT_GE(Count(texts, "[魔卡]读取商卡片信息失败。"), 1);  // the time-out
  EXPECT_EQ(host.Prompts(), 3);
  EXPECT_EQ(Count(texts, "[魔卡]系统提示:需要重新打开软件重新登录。"), 1);

  // Nothing lost: the server's boxes and stoves are what the engine's tables show.
  const auto snapshot = host.Snapshot();
  const sim::Account account =
      server.WithWorld([](sim::World& w) { return *w.FindAccount("10001"); });
  ASSERT_EQ(snapshot->changebox->Size(), account.changebox.size());
  for (std::size_t i = 0; i < account.changebox.size(); ++i)
    EXPECT_EQ(snapshot->changebox->At(i).record.CardId, account.changebox[i].cardId);
  ASSERT_EQ(snapshot->storebox->Size(), account.storebox.size());
  for (std::size_t i = 0; i < account.storebox.size(); ++i)
    EXPECT_EQ(snapshot->storebox->At(i).record.CardId, account.storebox[i].cardId);
  for (std::size_t i = 0; i < account.stoves.size(); ++i)
    EXPECT_EQ(snapshot->stovebox->At(i).record.CardId, account.stoves[i].cardId);
  EXPECT_EQ(snapshot->stovebox->At(5).record.CardId, account.guest.cardId);
  EXPECT_EQ(snapshot->stovebox->At(6).record.CardId, account.friendStoves[0].cardId);
}

TEST(Soak, SevenDaysOfPlay) {
  ExpectTheSameRunInEveryShape(SevenDaysOfPlay);
}

}  // namespace
}  // namespace vandri::test

namespace vandri::test {
namespace {

// Theme 12 has a recipe that names one basic card twice: the set is made and handed in all the
// same, without refines the game refuses.
void ASetWhoseRecipeNamesACardTwice(EngineRig& rig) {
  VirtualClock& clock = rig.clock;
  RecordingHost& host = rig.host;
  CollectOneSet(rig.settings, 12, 2);
  rig.settings.SaveCardNum(rig.settings.CardNum());

  Engine engine(rig.Context(), "10001", rig.cookie);
  const std::int64_t end = kStart + kDays * 86400;
  host.everyCycle = [&](int) {
    if (clock.UnixNow() >= end) engine.Post(commands::Pause{});
  };
  host.Attach(engine);
  engine.Launch();
  engine.Post(commands::Start{});
  host.WaitForPaused([&] { return clock.UnixNow() >= end; });
  engine.Quit();

  std::vector<std::string> submissions;
  for (const auto& e : rig.server->Journal()) {
    if (e.path == "/cgi-bin/card_collection_add") submissions.push_back(e.body);
  }
  ASSERT_FALSE(submissions.empty());
  EXPECT_EQ(submissions.front(), "theme=12&themetype=0&giftid=2");
  const auto texts = host.Texts();
  EXPECT_GE(Count(texts, "[魔卡]提交卡片成功"), 1);
  // The doubled recipe was never sent with one copy: no refine or steal was refused.
  EXPECT_EQ(Count(texts, "[魔卡]炼卡失败。"), 0);
  EXPECT_EQ(Count(texts, "[魔卡]偷好友炉子失败。"), 0);
}

TEST(Soak, ASetWhoseRecipeNamesACardTwiceIsHandedIn) {
  ExpectTheSameRunInEveryShape(ASetWhoseRecipeNamesACardTwice);
}

}  // namespace
}  // namespace vandri::test
