#include <gtest/gtest.h>

#include <future>
#include <utility>

#include "support/EngineHarness.h"

namespace vandri::test {
namespace {

// The demo account holds six basic cards of the first theme and money for the rest: the engine
// buys, refines, takes down and hands the set in, with nobody at the keyboard.
void CollectAndHandInTheFirstTheme(EngineRig& rig) {
  sim::SimServer& server = *rig.server;
  RecordingHost& host = rig.host;
  SettingsStore& settings = rig.settings;
  TCardSet sets = settings.CardSet();
  sets.firstTheme = 11;
  sets.firstGift = 1;
  // One set only: the settings dialog then stores the same theme as the second set.
  sets.twoSets = false;
  sets.secondTheme = 11;
  sets.secondGift = 1;
  settings.SaveCardSet(sets);
  settings.SaveCardNum(settings.CardNum());

  const auto startMoney =
      server.WithWorld([](sim::World& w) { return w.FindAccount("10001")->money; });

  // The engine's own change of the sets after the hand-in reaches whoever listens.
  std::promise<void> swapped;
  bool heard = false;
  settings.Subscribe([&] {
    if (!std::exchange(heard, true)) swapped.set_value();
  });

  Engine engine(rig.Context(), "10001", rig.cookie);
  // It quits from its own thread at the end of the cycle that handed the set in, so that a run
  // ends at the same step whatever the shape of the answers.
  host.everyCycle = [&](int) {
    const auto texts = host.Texts();
    if (std::any_of(texts.begin(), texts.end(), [](const std::string& t) {
          return t.find("[魔卡]提交卡片成功") != std::string::npos;
        })) {
      engine.RequestQuit();
    }
  };
  host.Attach(engine);
  engine.Launch();
  engine.Post(commands::Start{});
  host.WaitForLog("[魔卡]提交卡片成功");
  ASSERT_EQ(swapped.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
  host.WaitForStopped();
  engine.Quit();
  host.everyCycle = nullptr;

  // The server took the set: one of each card left, a reward card came, with money.
  std::vector<std::string> submissions;
  for (const auto& e : server.Journal()) {
    if (e.path == "/cgi-bin/card_collection_add") submissions.push_back(e.body);
  }
  ASSERT_FALSE(submissions.empty());
  EXPECT_EQ(submissions.front(), "theme=11&themetype=0&giftid=1");
  const auto [reward, money] = server.WithWorld([](sim::World& w) {
    int reward = 0;
    const sim::Account& a = *w.FindAccount("10001");
    for (const auto* box : {&a.changebox, &a.storebox}) {
      for (const auto& slot : *box) {
        if (slot.cardId / 100 == 90) reward = slot.cardId;
      }
    }
    return std::make_pair(reward, a.money);
  });
  EXPECT_NE(reward, 0);
  EXPECT_GT(money, startMoney);

  // The log tells the story in a player's order: reads, purchases and refines, take-downs, the
  // hand-in; nothing failed and nothing was refused on the way.
  const auto texts = host.Texts();
  auto first = [&](const std::string& part) {
    return std::find_if(texts.begin(), texts.end(),
                        [&](const std::string& t) { return t.find(part) != std::string::npos; }) -
           texts.begin();
  };
  EXPECT_EQ(first("[魔卡]读取魔法卡片魔符成功。"), 0);
  EXPECT_LT(first("[魔卡]获取主人炼卡信息成功。"), first("[魔卡]购买卡片【"));
  EXPECT_LT(first("[魔卡]购买卡片【"), first("】卡片进入炼卡炉。"));
  EXPECT_LT(first("】卡片进入炼卡炉。"), first("】从主人家炼卡炉取下"));
  EXPECT_LT(first("】从主人家炼卡炉取下"), first("[魔卡]提交卡片成功"));
  for (const std::string& text : texts) {
    EXPECT_EQ(text.find("失败"), std::string::npos) << text;
    EXPECT_EQ(text.find("不足"), std::string::npos) << text;
  }
  // The first set was handed in: the two sets changed places in the settings file too.
  TCardSet saved;
  settings.Files().LoadCardSet("10001", saved);
  EXPECT_EQ(saved.firstTheme, 11);
  EXPECT_EQ(saved.secondTheme, 11);
}

TEST(CompleteASet, TheEngineCollectsAndHandsInTheFirstTheme) {
  ExpectTheSameRunInEveryShape(CollectAndHandInTheFirstTheme);
}

}  // namespace
}  // namespace vandri::test
