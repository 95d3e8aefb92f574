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
