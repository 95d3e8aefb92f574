#include <gtest/gtest.h>

#include "engine/StepEngine.h"

namespace vandri::test {
namespace {

using sim::Fault;
using sim::FaultKind;

class Rewards : public StepHarness {};

TEST_F(Rewards, TheHourWindowOfDrawsAcrossMidnight) {
  const std::tuple<int, std::size_t> cases[] = {{23, 1}, {5, 1}, {6, 0}, {21, 0}};
  for (const auto& [hour, draws] : cases) {
    Numbers(2, 0, 0, 22, 6);
    Chances(1);
    At(hour, 0, 5);
    server->ClearJournal();
    RunStep([](EngineFamilies& e) { e.rewards.RandomCardCheck(); });
    EXPECT_EQ(Requests("card_user_random_get").size(), draws) << hour;
  }
}

TEST_F(Rewards, ABatchOfDrawsByTheNumberOfChances) {
  Numbers(1, 0, 2, 0, 0);
  Chances(2);
  At(10, 0, 5);
  RunStep([](EngineFamilies& e) { e.rewards.RandomCardCheck(); });
  // 2 - 0 + 1 draws, fixed before the first; the third finds no chance left on the server.
  EXPECT_EQ(Bodies("card_user_random_get"),
            (std::vector<std::string>{"iSlotNo=6", "iSlotNo=7", "iSlotNo=8"}));
  const auto texts = StepTexts();
  EXPECT_EQ(texts.back(), "[魔卡]没有随机取卡的机会了。");
}

// Times past 2038 are the game's like any other: the growth point and a stove's start keep
// their value, and a chance grows only when the half hour it waits for has passed.
TEST_F(Rewards, TimesPast2038GrowChancesOnlyWhenTheirHalfHourHasPassed) {
  const struct {
    const char* when;
    std::int64_t now;
    std::int64_t regti;  // its place in its half hour sets the growth point
    std::int64_t phase;  // the growth point after the two checks
    int chances;         // of 3 before
  } cases[] = {
      // A half hour whose end lies past the last second of a 32-bit time.
      {"2038-01-19 03:03:20 UTC", 2'147'483'000, 1800, 2'147'484'600, 4},
      // The growth point lies 1699 s ahead.
      {"2040-01-01 00:01:40 UTC", 2'208'988'900, 1799, 2'208'990'599, 3},
  };
  for (const auto& [when, now, regti, phase, chances] : cases) {
    SCOPED_TRACE(when);
    Numbers(1, 0, 15, 0, 0);  // no draw below 15 chances
    Chances(3);
    server->WithWorld([&](sim::World& w) {
      sim::Account& a = *w.FindAccount("10001");
      a.regti = regti;
      a.stoves[0] = Stove(1114, now - 60, 3600);
      return 0;
    });
    clock.SetRawUnixMs(now * 1000);
    RunStep([](EngineFamilies& e) {
      e.rewards.RandomCardCheck();
      e.rewards.RandomCardCheck();
    });
    const auto snapshot = host.Snapshot();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->values.PhaseTime, phase);
    EXPECT_EQ(snapshot->player.UserRandChance, chances);
    EXPECT_EQ(snapshot->stovebox->At(0).record.Finish(), now + 3540);
    EXPECT_TRUE(Requests("card_user_random_get").empty());
  }
}

TEST_F(Rewards, ADrawTheUnreadCatalogueCannotNameIsLoggedByTheCardsId) {
  server->AddFault("/card/mk/card_info.xml", Fault{FaultKind::kDrop});
  Numbers(0, 0, 0, 0, 0);
  Chances(1);
  Boxes({}, {});
  At(10, 0, 5);
  RunStep([](EngineFamilies& e) { e.rewards.RandomCardCheck(); });
  const int card = Held(false).front();
  ASSERT_GT(card, 0);
  const auto texts = StepTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(),
                      "[魔卡]获取随机卡片【" + std::to_string(card) + "】成功。"),
            texts.end())
      << testing::PrintToString(texts);
}

TEST_F(Rewards, AMoneyDrawRefusalLogsTheSecondAttribute) {
  server->WithWorld(
      [](sim::World& w) { return w.FindAccount("10001")->lastgetmoneyti = kStart, 0; });
  RunStep([](EngineFamilies& e) { e.rewards.MoneyDraw(); });
  EXPECT_EQ(StepTexts(),
            (std::vector<std::string>{"[魔卡]领取每日奖励失败:今天已经领过奖励了，明天再来吧。"}));
  EXPECT_EQ(host.Prompts(), 0);
}

}  // namespace
}  // namespace vandri::test
