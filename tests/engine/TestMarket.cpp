#include <gtest/gtest.h>

#include "engine/StepEngine.h"

namespace vandri::test {
namespace {

using sim::Fault;
using sim::FaultKind;

class Market : public StepHarness {};

TEST_F(Market, ExchangeBatchesGiveTheLastTokensFirst) {
  Choose(11, 1, 11, 1, false);
  Boxes({1301, 1302, 1303, 1304}, {});
  TCardNum num = settings.CardNum();
  num.CardChangeNum = 9;
  settings.SaveCardNum(num);
  RunStep([](StepEngine& e) {
    e.BuildProgress(1);
    e.CountBoth();
    auto& shop = e.Tables().ShopCard1;
    shop.Add("0", TMarketCard{1101, "", 11}, {"", ""});
    shop.Add("1", TMarketCard{1102, "", 11}, {"", ""});
    e.Tables().ShopCard2.Add("0", TMarketCard{1103, "", 11}, {"", ""});  // next five minutes: never
    e.ExchangeCheck();
  });
  EXPECT_EQ(Bodies("card_market_npc_exchange"),
            (std::vector<std::string>{"destcard=1101&desttheme=11&srcinfo=1304_3_0|1303_2_0",
                                      "destcard=1102&desttheme=11&srcinfo=1302_1_0|1301_0_0"}));
}

TEST_F(Market, CardMaxEndsTheSearchForACard) {
  Choose(11, 1, 11, 1, false);
  Boxes({1301, 1302, 1101}, {});
  TCardNum num = settings.CardNum();
  num.CardMax = 1;
  settings.SaveCardNum(num);
  RunStep([](StepEngine& e) {
    e.BuildProgress(1);
    e.CountBoth();
    e.Tables().ShopCard1.Add("0", TMarketCard{1101, "", 11}, {"", ""});
    e.ExchangeCheck();
  });
  EXPECT_TRUE(Requests("card_market_npc_exchange").empty());
}

TEST_F(Market, AMarketTimeOfFifteenGivesTheShortCycle) {
  Choose(11, 1, 11, 1, false);
  Boxes({1301}, {});  // a spare basic card of another theme; theme 11 lacks every basic card
  // The market is read 10 s into the cycle, 15 s before its window ends.
  clock.SetRawUnixMs(((kStart / 300) * 300 + 285 - kFirstPause) * 1000);
  TCardThread engine(Context(), "10001", cookie);
  host.OnCycle(1, [&] { engine.RequestQuit(); });
  host.Attach(engine);
  engine.Launch();
  engine.Post(commands::Start{});
  host.WaitForCycles(1);
  engine.Quit();
  EXPECT_EQ(host.Snapshot()->values.Interval, 15);
  const auto statuses = host.Statuses();
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "检查获取随机卡片中..."), 0);
  const auto texts = StepTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "[魔卡]读取卡片信息成功。"), texts.end());
  EXPECT_EQ(host.Snapshot()->ShopCard1->Size(), 6u);
  EXPECT_FALSE(
      host.Snapshot()->ShopCard1->At(0).subItems[0].empty());  // names from the catalogue
  EXPECT_EQ(
      Requests("card_market_npc_exchange_read").at(0).query.rfind("type=0&step=1&timestamp=", 0),
      0u);
}

}  // namespace
}  // namespace vandri::test
